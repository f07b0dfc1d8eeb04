/*
 * Finds the world's registered tuning sink, or a shared one whose setters do nothing.
 */
#include "game/services/AdTuning.h"

#include "engine/scene/World.h"

namespace game {

AdTuning& AdTuning::Of(engine::World& world) {
  static AdTuning none;
  return world.Services().FindOr<AdTuning>(none);
}

}  // namespace game
