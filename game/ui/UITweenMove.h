#pragma once
// Slides a UI rectangle between its laid-out place (`begin`, shown) and that
// place plus `deltaPosition` (`end`, hidden). The places are taken once, by
// the first Init, so content lays each panel out where it is shown.
#include "engine/base/Callback.h"
#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/Ease.h"
#include "engine/ui/RectTransform.h"

namespace game {

class UITweenMove : public engine::Behaviour {
  BX_BEHAVIOUR(UITweenMove)
 public:
  engine::Ref<engine::RectTransform> target;
  engine::Vec2 deltaPosition;
  float duration = 0.5f;
  float delayShow = 0;
  float delayHide = 0;
  bool DeActiveWhenHide = true;
  engine::Ease easeTweenOn = engine::Ease::Linear;
  engine::Ease easeTweenOff = engine::Ease::Linear;
  // Slides on real time: a panel that must move while the game is paused.
  bool unscaledTime = false;

  // Runs on creation; later calls do nothing.
  void Init();
  // Activates the target and moves it to `begin`; `callback` runs when it
  // arrives (at once without animation). An interrupted show never calls it.
  void Show(bool animation = true, engine::Callback<> callback = {});
  // Moves the target to `end`, deactivates it when DeActiveWhenHide, then
  // runs `callback`.
  void Hide(bool animation = true, engine::Callback<> callback = {});

  engine::Vec2 Begin() const { return m_begin; }
  engine::Vec2 End() const { return m_end; }
  bool IsInit() const { return m_isInit; }

  void Awake() override { Init(); }

 private:
  engine::Vec2 m_begin, m_end;
  bool m_isInit = false;
};

}  // namespace game
