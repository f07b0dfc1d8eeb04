/*
 * Finds the world's Screens service, or shares one do-nothing instance.
 */
#include "game/flow/Screens.h"

#include "engine/scene/World.h"

namespace game {

Screens& Screens::Of(engine::World& world) {
  static Screens none;
  return world.Services().FindOr<Screens>(none);
}

}  // namespace game
