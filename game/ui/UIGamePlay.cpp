/*
 * Shows and hides the controls of a running level and turns taps on them into calls on
 * GameController, the player or the ad manager. Show starts a fresh round by clearing the used and
 * leaving flags. Hide finishes after a delay and then runs a callback, while HideRight ends at
 * once and drops a callback still waiting. The two bonuses take effect in PowerReward and
 * SkipReward, which run when an ad pays, well after the tap.
 */
#include "game/ui/UIGamePlay.h"

#include "engine/scene/Methods.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Player.h"
#include "game/flow/GameController.h"
#include "game/flow/TutorialManager.h"
#include "game/services/Analytics.h"
#include "game/services/SoundManager.h"
#include "game/services/VornAdsManager.h"
#include "game/services/VornAnalyticsManager.h"
#include "game/ui/PopupLeaveLevel.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/UIStart.h"

namespace game {

BX_REGISTER(UIGamePlay, Vorn::VornBehaviour, BX_FIELD(background), BX_FIELD(gamePlayCtrl),
            BX_FIELD(TweenButtonBack), BX_FIELD(TweenButtonX2Power), BX_FIELD(TweenButtonSkip),
            BX_FIELD(TweenButtonRestart), BX_FIELD(hideDelay));
BX_METHODS(UIGamePlay, BX_METHOD(OnBack), BX_METHOD(OnRestart), BX_METHOD(OnPowerX2),
           BX_METHOD(OnSkipLevel));

void UIGamePlay::Awake() {
  if (engine::SceneNode* b = background.Get()) b->SetActive(false);
  SetInput(false);
  HookBackKey(m_backKey, *this, [this] { return OnBackKey(); });
}

bool UIGamePlay::OnBackKey() {
  // A press during the slide-out is taken and ignored; otherwise it could raise the question again
  // or start a second leave.
  if (m_leaving) return true;  // already on the way out
  GameController* gc = GameController::Instance;
  // No level, or one that ended (the level-complete screen answers): the start screen's.
  if (!gc || !gc->GetLevelData() || gc->Ended()) return false;
  if (PopupLeaveLevel* ask = PopupLeaveLevel::Instance)
    ask->Show();
  else
    LeaveLevel();
  return true;
}

void UIGamePlay::SetInput(bool on) {
  if (GamePlayController* input = gamePlayCtrl.Get()) input->Node()->SetActive(on);
}

void UIGamePlay::Show() {
  // A hide still counting down must not take the screen away again.
  if (m_hide.IsRunning()) StopRoutine(m_hide);
  m_powerUsed = false;
  m_skipUsed = false;
  m_leaving = false;
  if (engine::SceneNode* b = background.Get()) b->SetActive(true);
  SetInput(true);
  for (UITweenMove* t : {TweenButtonBack.Get(), TweenButtonX2Power.Get(), TweenButtonSkip.Get(),
                         TweenButtonRestart.Get()})
    if (t) t->Show(true);
}

void UIGamePlay::Hide(engine::Callback<> callback) {
  // Input goes off first, so Shown turns false at once although the background stays up for
  // hideDelay seconds (0.5 unless content sets another value).
  SetInput(false);
  for (UITweenMove* t : {TweenButtonBack.Get(), TweenButtonX2Power.Get(), TweenButtonSkip.Get(),
                         TweenButtonRestart.Get()})
    if (t) t->Hide(true);
  if (TutorialManager* t = TutorialManager::Instance) t->Stop();
  // A second Hide replaces the first: the old timer stops and its callback is overwritten without
  // having run.
  if (m_hide.IsRunning()) StopRoutine(m_hide);
  // The callback waits on this screen, so the delayed call captures only the screen and needs
  // no heap (a hide starts with the boss fight, in play).
  m_hideCallback = std::move(callback);
  m_hide = WaitForSeconds(
      [this] {
        if (engine::SceneNode* b = background.Get()) b->SetActive(false);
        // The callback moves to a local first, so one that calls Hide again can assign
        // m_hideCallback without destroying the function still running.
        if (engine::Callback<> done = std::move(m_hideCallback)) done();
      },
      hideDelay);
}

void UIGamePlay::HideRight() {
  if (m_hide.IsRunning()) StopRoutine(m_hide);
  // Without this the leave's callback would stay stored; with the timer stopped too, a restart
  // tapped during a leave does not end on the start screen.
  m_hideCallback = nullptr;
  SetInput(false);
  for (UITweenMove* t : {TweenButtonBack.Get(), TweenButtonX2Power.Get(), TweenButtonSkip.Get(),
                         TweenButtonRestart.Get()})
    if (t) t->Hide(false);
  if (engine::SceneNode* b = background.Get()) b->SetActive(false);
}

// Reads the node SetInput switches, not the background, so it means that the player can drag, and
// UIHint takes its buttons away as soon as a hide begins.
bool UIGamePlay::Shown() const {
  GamePlayController* input = gamePlayCtrl.Get();
  return input && input->Node()->ActiveSelf();
}

void UIGamePlay::OnBack() {
  PlayButtonSound();
  LeaveLevel();
}

void UIGamePlay::LeaveLevel() {
  // The level ends now: nothing of it may finish, win or lose while the
  // buttons slide out; its souls, trash and routines go with the reset.
  if (GameController* gc = GameController::Instance) gc->OnStop();
  // Set before Hide, so back presses are ignored until the callback below, or a Show, clears it.
  m_leaving = true;
  engine::Ref<UIGamePlay> self(this);
  Hide([self] {
    if (GameController* gc = GameController::Instance) gc->ResetAll();
    if (UIStart* start = UIStart::Instance) start->Show();
    if (UIGamePlay* me = self.Get()) me->m_leaving = false;
  });
  ShowInterstitialAd();
  Analytics::Of(GetWorld()).LogEvent("ButtonBack_UIGamePlay");
}

void UIGamePlay::OnRestart() {
  PlayButtonSound();
  HideRight();
  if (GameController* gc = GameController::Instance) gc->ResetAndInitLevel();
  ShowInterstitialAd();
}

void UIGamePlay::OnPowerX2() {
  PlayButtonSound();
  // The flag is set when an ad pays, not at the tap, so an ad closed early leaves the bonus
  // available.
  if (m_powerUsed) return;
  if (VornAdsManager* ads = VornAdsManager::Instance) {
    engine::Ref<UIGamePlay> self(this);
    ads->ShowRewardedVideo([self] {
      if (UIGamePlay* ui = self.Get()) ui->PowerReward();
    });
  }
}

void UIGamePlay::OnSkipLevel() {
  PlayButtonSound();
  if (m_skipUsed) return;
  if (VornAdsManager* ads = VornAdsManager::Instance) {
    engine::Ref<UIGamePlay> self(this);
    ads->ShowRewardedVideo([self] {
      if (UIGamePlay* ui = self.Get()) ui->SkipReward();
    });
  }
}

void UIGamePlay::PowerReward() {
  // A second ad may be asked for before the first pays; this repeated check makes the later reward
  // do nothing.
  if (m_powerUsed) return;
  m_powerUsed = true;
  if (MapManager* map = MapManager::Instance)
    if (Player* player = map->GetPlayer()) player->OnPowerX2(2);
  if (UITweenMove* t = TweenButtonX2Power.Get()) t->Hide(true);
  if (VornAnalyticsManager* a = VornAnalyticsManager::Instance)
    a->OnTriggerEventVideoRewardAds("X2Power");
}

void UIGamePlay::SkipReward() {
  if (m_skipUsed) return;
  // Set before the next level is built: Show resets the flag, so setting it afterwards could leave
  // the new level's skip button dead.
  m_skipUsed = true;
  HideRight();
  if (GameController* gc = GameController::Instance) gc->NextAndInitLevel();
  if (VornAnalyticsManager* a = VornAnalyticsManager::Instance)
    a->OnTriggerEventVideoRewardAds("SkipLevel");
}

}  // namespace game
