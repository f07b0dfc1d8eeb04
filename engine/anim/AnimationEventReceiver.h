#pragma once
// Hears named events from an animator's state behaviours (StateTimeEvent).
// A plain interface: any behaviour on the animator's node or one of its
// parents may implement it beside its own base,
//
//   class Commander : public Vorn::VornBehaviour, public engine::AnimationEventReceiver
//
// and the first one found from the animator's node upwards hears the event.
#include <string_view>

namespace engine {

class Animator;

class AnimationEventReceiver {
 public:
  virtual void OnAnimationEvent(Animator& animator, std::string_view eventName) = 0;

 protected:
  AnimationEventReceiver() = default;
  ~AnimationEventReceiver() = default;
};

}  // namespace engine
