#pragma once
// The lucky wheel panel: a free spin after its waiting time (the last one stored under
// "FreeSpinTime"), any number of spins for a rewarded ad, the gift of the sector the wheel
// stops on, and the availability marker (refreshed every minute and whenever the panel
// shows). The behaviour sits on a node that stays active; the panel it fades is a child.
#include <ctime>
#include <functional>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "game/ui/UILuckWheelAction.h"
#include "game/ui/UITweenFade.h"

namespace game {

class UILuckyWheel : public engine::Behaviour {
  BX_BEHAVIOUR(UILuckyWheel)
 public:
  static constexpr engine::InstanceOf<UILuckyWheel> Instace{};  // spelled so

  engine::Ref<UILuckWheelAction> luckyWheel;
  engine::Ref<UITweenFade> TweenBackground;
  engine::Ref<engine::SceneNode> ButtonFreeSpin;
  // The availability marker (the start screen's, set by it in code; may be none). Always in
  // the free-spin button's state.
  engine::Ref<engine::SceneNode> Notice;
  // The buttons bound in Awake.
  engine::Ref<engine::Button> freeSpinButton;
  engine::Ref<engine::Button> rewardSpinButton;
  engine::Ref<engine::Button> closeButton;
  float noticeRefreshSeconds = 60;
  // Opens the panel on its first frame (for a look at it without the start screen).
  bool showOnStart = false;

  // The wall clock the free-spin wait is counted on (tests set their own).
  std::function<std::time_t()> clock;

  void OnOpen();  // the start screen's wheel button
  void Show();
  void OnClose();  // the close button
  // Fades the panel out. A spin under way lands at once and grants its gift first.
  void Hide();
  void OnSpinFree();
  void OnRewardSpin();
  void InitSpinFree();
  void GetGiftAt(int giftIndex);

  bool IsShown() const { return m_shown; }
  bool IsSpinning() const { return m_spinActive; }
  // Whether the free spin was available at the last check (what the marker shows).
  bool FreeSpinAvailable() const { return m_freeAvailable; }
  // The gift of an index: coins, gems, or neither.
  struct Gift {
    float coins = 0;
    float gems = 0;
  };
  static Gift GiftAt(int giftIndex);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine IENotice();
  void OnFreeSpinEnded(int index);
  void OnAdSpinEnded(int index);
  void ShowFreeSpinButton(bool available);
  std::time_t Now() const;

  bool m_spinActive = false;
  bool m_freeAvailable = false;
  bool m_shown = false;
  int m_backKey = 0;
};

}  // namespace game
