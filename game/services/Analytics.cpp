#include "game/services/Analytics.h"

#include "engine/scene/World.h"

namespace game {

Analytics& Analytics::Of(engine::World& world) {
  static Analytics none;
  Analytics* sink = world.Services().Find<Analytics>();
  return sink ? *sink : none;
}

}  // namespace game
