#pragma once
// Makes its own node pulse for ever: up to `scaleTo`, back to 1, a short rest.
#include "engine/scene/Behaviour.h"

namespace game {

class UIButtonLoopJump : public engine::Behaviour {
  BX_BEHAVIOUR(UIButtonLoopJump)
 public:
  float timeDelay = 0.3f;   // rest after each pulse
  float timeAnimation = 1;  // the grow step, and again the shrink step
  float scaleTo = 1.2f;

  void Start() override;
};

}  // namespace game
