#pragma once
// Routine waits on an animator:
//
//   animator->Play("Attack");
//   if (!co_await engine::WaitForAnimationEvent(animator, "hit")) co_return;  // animator gone
//   co_await engine::WaitForAnimationState(animator, "Idle");
//
// Each resolves to true when it happened and false when the animator went
// away first (destroyed, or none given).
#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/scene/Signal.h"

namespace engine {

namespace detail {
// A name copied into the awaiter itself (no heap, nothing to free twice
// when it is a temporary of the co_await expression); longer names are cut.
struct AwaitName {
  char text[48] = {};
  std::size_t size = 0;
  explicit AwaitName(std::string_view s) : size(std::min(s.size(), sizeof(text))) {
    std::memcpy(text, s.data(), size);
  }
  std::string_view View() const { return {text, size}; }
};

class AnimatorNameWait : public Signal<std::string_view>::Waiter {
 public:
  AnimatorNameWait(Animator* animator, std::string_view name, bool state)
      : m_animator(animator), m_name(name), m_state(state) {}
  AnimatorNameWait(AnimatorNameWait&& o) noexcept
      : m_animator(o.m_animator), m_name(o.m_name), m_state(o.m_state) {}
  bool await_ready() const {
    Animator* a = m_animator.Get();
    return !a || (m_state && a->IsInState(m_name.View()));
  }
  void await_suspend(Routine::Handle h) {
    Animator* a = m_animator.Get();
    Link(m_state ? a->StateEntered() : a->EventSent());
    detail::SuspendUntil(h, &Ready, static_cast<const Signal<std::string_view>::Waiter*>(this));
  }
  bool await_resume() const { return Fired() || (m_state && AlreadyThere()); }

 protected:
  bool Accept(const std::string_view& name) override { return name == m_name.View(); }

 private:
  bool AlreadyThere() const {
    Animator* a = m_animator.Get();
    return a && a->IsInState(m_name.View());
  }
  Ref<Animator> m_animator;
  AwaitName m_name;
  bool m_state;
};
}  // namespace detail

// Until the animator has entered this state (at once when it is in it).
inline detail::AnimatorNameWait WaitForAnimationState(Animator* animator, std::string_view state) {
  return detail::AnimatorNameWait(animator, state, true);
}

// Until a state behaviour of the animator sends this event ("hit").
inline detail::AnimatorNameWait WaitForAnimationEvent(Animator* animator, std::string_view event) {
  return detail::AnimatorNameWait(animator, event, false);
}

}  // namespace engine
