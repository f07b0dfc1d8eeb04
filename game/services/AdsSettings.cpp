/*
 * Finds the world's registered ad settings, or one shared default-made object without them.
 */
#include "game/services/AdsSettings.h"

#include "engine/scene/World.h"

namespace game {

AdsSettings& AdsSettings::Of(engine::World& world) {
  static AdsSettings none;
  AdsSettings* sink = world.Services().Find<AdsSettings>();
  return sink ? *sink : none;
}

}  // namespace game
