/*
 * Finds the world's registered analytics, or a shared one that drops every report.
 */
#include "game/services/Analytics.h"

#include "engine/scene/World.h"

namespace game {

Analytics& Analytics::Of(engine::World& world) {
  static Analytics none;
  return world.Services().FindOr<Analytics>(none);
}

}  // namespace game
