/*
 * Implements re-parenting with placement, and the delayed call as a routine.
 */
#include "game/framework/VornBehaviour.h"

namespace Vorn {

BX_REGISTER(VornBehaviour, engine::Behaviour);

void VornBehaviour::SetParent(SceneNode* parent, Vec3 position, Space space) {
  SetParentNode(parent);
  if (space == Space::Local)
    SetLocalPosition(position);
  else
    Node()->SetPosition(position);
}

engine::RoutineHandle VornBehaviour::WaitForSeconds(engine::Callback<> action, float second) {
  if (!action) return {};
  return StartRoutine(IEWaitForSeconds(std::move(action), second));
}

// The callback is taken by value so the coroutine owns it across the wait.
engine::Routine VornBehaviour::IEWaitForSeconds(engine::Callback<> action, float second) {
  engine::WaitForSeconds wait(second);
  co_await wait;
  action();
}

}  // namespace Vorn
