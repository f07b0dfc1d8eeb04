/*
 * Finds a world's flow, falling back to one shared idle instance.
 */
#include "game/battle/GameFlowPort.h"

#include "engine/scene/World.h"

namespace game {

GameFlowPort& GameFlowPort::Of(engine::World& world) {
  static GameFlowPort idle;
  return world.Services().FindOr<GameFlowPort>(idle);
}

}  // namespace game
