#pragma once
// Behaviour attached to an animator state by content. Each animator gets its
// own copies (made from the controller's prototypes when it binds), so fields
// such as hit counters are per character. A state behaviour hangs on no node:
// reach the character through animator.Node() (GetComponentInParent<T>()).
#include "engine/scene/Behaviour.h"

namespace engine {

class Animator;

class StateMachineBehaviour : public Behaviour {
  BX_BEHAVIOUR(StateMachineBehaviour)
 public:
  // The state became current (in the animation phase that first runs it).
  virtual void OnStateEnter(Animator& /*animator*/) {}
  // Each later animation frame while the state is current. normalizedTime is
  // the state's: its fractional part restarts at every loop.
  virtual void OnStateUpdate(Animator& /*animator*/, float /*normalizedTime*/) {}
  // The state stops being current (transition, Play of another state).
  virtual void OnStateExit(Animator& /*animator*/) {}

  // Machines have one layer, so this is always 0.
  int LayerIndex() const { return 0; }
};

}  // namespace engine
