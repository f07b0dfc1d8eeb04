#pragma once
// Sits on the root UI canvas and tells the screens its size.
#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"

namespace game {

class UIManager : public engine::Behaviour {
  BX_BEHAVIOUR(UIManager)
 public:
  static constexpr engine::InstanceOf<UIManager> Instance{};

  // Width and height of the canvas in UI units (its own rectangle).
  engine::Vec2 CanvasSize() const;
};

}  // namespace game
