/*
 * Looks up the world's popups service, falling back to a shared do-nothing object.
 */
#include "game/ui/Popups.h"

#include "engine/scene/World.h"

namespace game {

Popups& Popups::Of(engine::World& world) {
  static Popups none;
  return world.Services().FindOr<Popups>(none);
}

}  // namespace game
