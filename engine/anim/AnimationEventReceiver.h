#pragma once
// A component that hears named events from its animator's state behaviours
// (StateTimeEvent). It sits on the animator's node or one of its parents.
#include <string_view>

#include "engine/scene/Behaviour.h"

namespace engine {

class Animator;

class AnimationEventReceiver : public Behaviour {
 public:
  virtual void OnAnimationEvent(Animator& animator, std::string_view eventName) = 0;
};

}  // namespace engine
