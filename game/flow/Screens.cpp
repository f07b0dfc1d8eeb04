#include "game/flow/Screens.h"

#include "engine/scene/World.h"

namespace game {

Screens& Screens::Of(engine::World& world) {
  static Screens none;
  Screens* screens = world.Services().Find<Screens>();
  return screens ? *screens : none;
}

}  // namespace game
