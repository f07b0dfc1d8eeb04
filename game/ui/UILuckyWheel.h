#pragma once
// The lucky wheel panel: a free spin after its waiting time (the last one stored under
// "FreeSpinTime"), any number of spins for a rewarded ad, the gift of the sector the wheel
// stops on, and the availability marker (refreshed every minute and whenever the panel
// shows). The behaviour sits on a node that stays active; the panel it fades is a child.
#include <ctime>
#include <functional>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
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
  // Shown while the free spin waits, its text `countdownPrefix` and the time left ("4:59:59");
  // the ad-spin button then moves to the middle of its row, where the pair was centred.
  engine::Ref<engine::Text> freeSpinCountdown;
  std::string countdownPrefix = "FREE SPIN IN ";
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
  // Seconds until the free spin comes back at the last check (0 when available).
  int FreeSpinSecondsLeft() const { return m_secondsLeft; }
  // The gift of an index: coins, gems, or neither.
  struct Gift {
    float coins = 0;
    float gems = 0;
  };
  static Gift GiftAt(int giftIndex);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine IENotice();
  void OnFreeSpinEnded(int index);
  void OnAdSpinEnded(int index);
  void ShowFreeSpinButton(bool available);
  void LayOutSpinRow();
  void ShowCountdown();
  std::time_t Now() const;

  bool m_spinActive = false;
  bool m_freeAvailable = false;
  bool m_shown = false;
  int m_backKey = 0;
  int m_secondsLeft = 0;
  std::time_t m_freeAt = 0;       // when the free spin comes back, at the last check
  std::time_t m_countdownAt = 0;  // the wall-clock second the countdown was last written for
  float m_adSpinX = 0;            // the ad-spin button's place beside the free one
  std::string m_countdown;        // reused: the countdown's text is rewritten every second
};

}  // namespace game
