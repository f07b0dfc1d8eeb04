#include "game/services/AdTuning.h"

#include "engine/scene/World.h"

namespace game {

AdTuning& AdTuning::Of(engine::World& world) {
  static AdTuning none;
  AdTuning* sink = world.Services().Find<AdTuning>();
  return sink ? *sink : none;
}

}  // namespace game
