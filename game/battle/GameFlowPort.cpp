#include "game/battle/GameFlowPort.h"

#include "engine/scene/World.h"

namespace game {

GameFlowPort& GameFlowPort::Of(engine::World& world) {
  static GameFlowPort idle;
  GameFlowPort* flow = world.Services().Find<GameFlowPort>();
  return flow ? *flow : idle;
}

}  // namespace game
