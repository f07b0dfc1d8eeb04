#pragma once
// Scales a UI rectangle between two uniform sizes: `begin` when shown, `end`
// when hidden. No screen of the game uses it; content may.
#include "engine/scene/Behaviour.h"
#include "engine/ui/RectTransform.h"

namespace game {

class UITweenScale : public engine::Behaviour {
  BX_BEHAVIOUR(UITweenScale)
 public:
  engine::Ref<engine::RectTransform> target;
  float begin = 0;
  float end = 0;
  float duration = 0.5f;
  bool DeActiveWhenHide = true;

  engine::Vec3 beginScale() const { return {begin, begin, begin}; }
  engine::Vec3 endScale() const { return {end, end, end}; }

  void Init();
  void Show(bool animation = true);
  void Hide(bool animation = true);
};

}  // namespace game
