#pragma once
// The gameplay screen: shown while a level is played. It turns the drag
// input on and carries four buttons: back to the start screen, double the
// player's power for a rewarded ad, skip the level for a rewarded ad, and
// restart. Hiding it turns the drag input off, which ends any press under
// way.
//
// The back key during a level (from its build to its end, the preview pan
// and a boss fight included) asks first (PopupLeaveLevel), then leaves as
// the back button does; the on-screen button leaves at once.
#include "engine/base/Callback.h"
#include "engine/input/BackKey.h"
#include "engine/scene/Instance.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/TypeInfo.h"
#include "game/flow/GamePlayController.h"
#include "game/framework/VornBehaviour.h"
#include "game/ui/UITweenMove.h"

namespace game {

class UIGamePlay : public Vorn::VornBehaviour {
  BX_BEHAVIOUR(UIGamePlay)
 public:
  static constexpr engine::InstanceOf<UIGamePlay> Instance{};

  engine::Ref<engine::SceneNode> background;
  engine::Ref<GamePlayController> gamePlayCtrl;
  engine::Ref<UITweenMove> TweenButtonBack;
  engine::Ref<UITweenMove> TweenButtonX2Power;
  engine::Ref<UITweenMove> TweenButtonSkip;
  engine::Ref<UITweenMove> TweenButtonRestart;
  float hideDelay = 0.5f;

  void Awake() override;

  void Show();
  void Hide(engine::Callback<> callback = nullptr);
  void HideRight();
  bool Shown() const;

  void OnBack();
  // What back does, without its click: the level stops, the buttons slide out, then the map
  // is cleared and the start screen shown.
  void LeaveLevel();
  void OnRestart();
  void OnPowerX2();
  void OnSkipLevel();

 private:
  void SetInput(bool on);
  bool OnBackKey();
  void PowerReward();
  void SkipReward();

  engine::RoutineHandle m_hide;
  engine::Callback<> m_hideCallback;  // what the pending hide calls when it ends
  // Each bonus is paid once per showing, however many ads end in a reward.
  bool m_powerUsed = false;
  bool m_skipUsed = false;
  // Left, and on the way to the start screen.
  bool m_leaving = false;
  engine::BackKeyHook m_backKey;
};

}  // namespace game
