/*
 * Spins a node by adding a small turn to its local rotation at each physics step.
 */
#include "game/battle/field/Decorations.h"

#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"

namespace game {

BX_REGISTER(RotateObject, engine::Behaviour, BX_FIELD(speed));
BX_REGISTER(CoinObject, engine::Behaviour);

void RotateObject::FixedUpdate() {
  engine::SceneNode* node = Node();
  float degrees = speed * engine::World::kFixedDeltaTime;
  // The turn is the right-hand factor, so it goes about the node's own z however the node is
  // tilted.
  node->SetLocalRotation(node->LocalRotation() * engine::Quat::Euler(0, 0, degrees));
}

}  // namespace game
