#pragma once
// Two small ornaments of the battlefield's content: a spinner, and the tag a coin model carries.
#include "engine/scene/Behaviour.h"
#include "engine/scene/TypeInfo.h"

namespace game {

// Turns its node about its own z axis at `speed` degrees per second, once per physics step.
class RotateObject : public engine::Behaviour {
  BX_BEHAVIOUR(RotateObject)
 public:
  float speed = 0;  // degrees per second, content

  void FixedUpdate() override;
};

// Marks a coin model; it does nothing itself.
class CoinObject : public engine::Behaviour {
  BX_BEHAVIOUR(CoinObject)
};

}  // namespace game
