#pragma once
// A state behaviour that fires once per loop of its state, when the
// fractional part of the normalised time reaches `percent`: it counts, and
// tells the AnimationEventReceiver on the animator's node or a parent.
#include <string>

#include "engine/anim/StateMachineBehaviour.h"

namespace engine {

class StateTimeEvent : public StateMachineBehaviour {
  BX_BEHAVIOUR(StateTimeEvent)
 public:
  float percent = 0.5f;   // point of the loop, 0..1
  std::string eventName;  // passed to the receiver

  void OnStateEnter(Animator& animator) override;
  void OnStateUpdate(Animator& animator, float normalizedTime) override;

  // Times fired since the animator bound, and the loops its updates saw.
  int FireCount() const { return m_fired; }
  int LoopsSeen() const { return m_loopsSeen; }
  float LastFireTime() const { return m_lastFireTime; }

 private:
  int m_fired = 0;
  int m_loopsSeen = 0;
  long m_loop = -1;  // whole part of the normalised time at the last update
  bool m_firedThisLoop = false;
  float m_lastFireTime = 0;
};

}  // namespace engine
