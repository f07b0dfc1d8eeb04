#include "game/ui/Popups.h"

#include "engine/scene/World.h"

namespace game {

Popups& Popups::Of(engine::World& world) {
  static Popups none;
  Popups* popups = world.Services().Find<Popups>();
  return popups ? *popups : none;
}

}  // namespace game
