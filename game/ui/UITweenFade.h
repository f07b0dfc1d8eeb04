#pragma once
// Shows and hides a panel by fading its alpha group between `begin` (shown)
// and `end` (hidden). The numbers come from content.
#include "engine/scene/Behaviour.h"
#include "engine/ui/AlphaGroup.h"

namespace game {

class UITweenFade : public engine::Behaviour {
  BX_BEHAVIOUR(UITweenFade)
 public:
  engine::Ref<engine::AlphaGroup> target;
  float begin = 0;
  float end = 0;
  float duration = 0.5f;
  float delay = 0;  // before both fades
  bool DeActiveWhenHide = true;

  // Hides at once: the panel starts out of sight.
  void Init();
  // Activates the target and fades to `begin` after `delay`, or sets it at once.
  void Show(bool animation = true);
  // Fades to `end` after `delay` and then deactivates (when DeActiveWhenHide),
  // or does both at once.
  void Hide(bool animation = true);
  void StopAnimation();
};

}  // namespace game
