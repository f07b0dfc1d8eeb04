/*
 * Turns a state's normalised time into at most one event per loop; entering the state restarts the
 * loop tracking.
 */
#include "engine/anim/StateTimeEvent.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/scene/SceneNode.h"

namespace engine {

BX_REGISTER(StateTimeEvent, StateMachineBehaviour, BX_FIELD(percent), BX_FIELD(eventName));

void StateTimeEvent::OnStateEnter(Animator&) {
  m_loop = 0;
  m_firedThisLoop = false;
}

void StateTimeEvent::OnStateUpdate(Animator& animator, float normalizedTime) {
  const double whole = std::floor(normalizedTime);
  const long loop = static_cast<long>(whole);
  if (loop != m_loop) {
    m_loopsSeen += loop > m_loop ? static_cast<int>(loop - m_loop) : 0;
    m_loop = loop;
    m_firedThisLoop = false;
  }
  // With percent 0.5, time 2.6 fires, 2.9 is held back by the flag, and 3.1 has cleared the flag
  // but is too early.
  if (m_firedThisLoop || normalizedTime - whole < percent) return;
  m_firedThisLoop = true;
  ++m_fired;
  m_lastFireTime = normalizedTime;
  animator.SendEvent(eventName);
}

}  // namespace engine
