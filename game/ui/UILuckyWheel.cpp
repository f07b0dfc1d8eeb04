#include "game/ui/UILuckyWheel.h"

#include "engine/base/Log.h"
#include "engine/input/BackKey.h"
#include "engine/scene/TypeInfo.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/DataManager.h"
#include "game/framework/GameStore.h"
#include "game/ui/FreeSpinTimer.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/UICommon.h"
#include "game/ui/UIShopScreen.h"

namespace game {

BX_REGISTER(UILuckyWheel, engine::Behaviour, BX_FIELD(luckyWheel), BX_FIELD(TweenBackground),
            BX_FIELD(ButtonFreeSpin), BX_FIELD(Notice), BX_FIELD(freeSpinButton),
            BX_FIELD(rewardSpinButton), BX_FIELD(closeButton), BX_FIELD(freeSpinCountdown),
            BX_FIELD(countdownPrefix), BX_FIELD(noticeRefreshSeconds), BX_FIELD(showOnStart));

void UILuckyWheel::Awake() {
  BindClick(freeSpinButton, this, [this] { OnSpinFree(); });
  BindClick(rewardSpinButton, this, [this] { OnRewardSpin(); });
  BindClick(closeButton, this, [this] { OnClose(); });
  if (engine::Button* ad = rewardSpinButton.Get())
    if (auto* rt = ad->Node()->GetComponent<engine::RectTransform>())
      m_adSpinX = rt->anchoredPosition.x;
  m_countdown.reserve(countdownPrefix.size() + sizeof(CountdownText{}.text));
}

void UILuckyWheel::Update() {
  // The countdown ticks once a wall-clock second while it shows; its end brings the button back.
  // Counted from the last check, so the store is read again only when the wait is over.
  if (!m_shown || m_freeAvailable || m_spinActive) return;
  const std::time_t now = Now();
  if (now == m_countdownAt) return;
  m_secondsLeft = static_cast<int>(m_freeAt - now);
  if (m_secondsLeft <= 0)
    InitSpinFree();
  else
    ShowCountdown();
}

void UILuckyWheel::Start() {
  if (UILuckWheelAction* wheel = luckyWheel.Get()) wheel->Init();
  // The panel starts hidden.
  if (UITweenFade* fade = TweenBackground.Get()) fade->Init();
  m_shown = false;
  InitSpinFree();
  StartRoutine(IENotice());
  if (showOnStart) Show();
}

void UILuckyWheel::OnDestroy() {
  if (m_backKey) engine::BackKey().Remove(m_backKey);
  m_backKey = 0;
}

// Keeps the marker current while the panel is closed. A zero or negative interval falls back to 60
// s, so the loop still waits between checks.
engine::Routine UILuckyWheel::IENotice() {
  co_await engine::WaitForSeconds(1);
  for (;;) {
    InitSpinFree();
    co_await engine::WaitForSeconds(noticeRefreshSeconds > 0 ? noticeRefreshSeconds : 60);
  }
}

std::time_t UILuckyWheel::Now() const { return clock ? clock() : std::time(nullptr); }

void UILuckyWheel::OnOpen() {
  PlayButtonSound();
  Show();
}

void UILuckyWheel::Show() {
  InitSpinFree();
  m_shown = true;
  if (UICommon* hud = UICommon::Instance) hud->HideLevelRow();  // the card covers it
  if (UITweenFade* fade = TweenBackground.Get()) fade->Show();
  if (!m_backKey)
    m_backKey = engine::BackKey().Add([this] {
      if (!m_shown) return false;
      PlayButtonSound();
      OnClose();
      return true;
    });
}

void UILuckyWheel::OnClose() {
  Hide();
  if (UIShopScreen* shop = UIShopScreen::Instance) shop->UpdateNotice();
  ShowInterstitialAd();
}

void UILuckyWheel::Hide() {
  // Landing now grants the gift and clears the spin flag through the spin's own ending; the
  // fade below would otherwise drop the turning routine with the panel, gift and all.
  if (UILuckWheelAction* wheel = luckyWheel.Get()) wheel->Finish();
  const bool wasShown = m_shown;
  m_spinActive = false;
  m_shown = false;
  if (m_backKey) engine::BackKey().Remove(m_backKey);
  m_backKey = 0;
  if (UITweenFade* fade = TweenBackground.Get()) fade->Hide();
  if (wasShown)
    if (UICommon* hud = UICommon::Instance) hud->ShowLevelRow();
}

void UILuckyWheel::OnSpinFree() {
  if (m_spinActive) return;
  UILuckWheelAction* wheel = luckyWheel.Get();
  if (!wheel) return;
  // The button may still be up from before the wait started again elsewhere; check afresh.
  InitSpinFree();
  if (!m_freeAvailable) return;
  // Set before Run, because the spin's ending is what clears it.
  m_spinActive = true;
  ShowFreeSpinButton(false);
  wheel->Run([this](int index) { OnFreeSpinEnded(index); });
  ReportEvent("FreeSpin");
}

// The spin starts only when the ad pays. The flag is checked again then, as a free spin may have
// begun while the ad was out, and a new Run would drop that spin's callback and its gift.
void UILuckyWheel::OnRewardSpin() {
  if (m_spinActive) return;
  engine::Ref<UILuckyWheel> self(this);
  ShowRewardedAd([self] {
    UILuckyWheel* me = self.Get();
    if (!me || me->m_spinActive) return;
    UILuckWheelAction* wheel = me->luckyWheel.Get();
    if (!wheel) return;
    me->m_spinActive = true;
    wheel->Run([me](int index) { me->OnAdSpinEnded(index); });
    ReportRewardedAd("LuckySpin");
  });
}

void UILuckyWheel::OnFreeSpinEnded(int index) {
  {
    // The gift and the start of the wait land together: never a gift whose spin stays free.
    engine::PrefsStore::Scope scope(StoreOf(GetWorld()));
    GetGiftAt(index);
    DataManager::SetFreeSpinTime(DataManager::TimeText(Now()));
    scope.Commit();
  }
  m_spinActive = false;
  InitSpinFree();  // the wait starts now: the countdown shows
}

void UILuckyWheel::OnAdSpinEnded(int index) {
  GetGiftAt(index);
  m_spinActive = false;
}

// Indexes 4 and 8, and those outside 1..8, win nothing. With 8 even sectors a spin is worth on
// average (2 * 200 + 2 * 400) / 8 = 150 coins and 2 * 5 / 8 = 1.25 gems.
UILuckyWheel::Gift UILuckyWheel::GiftAt(int giftIndex) {
  switch (giftIndex) {
    case 1:
    case 5:
      return {200, 0};
    case 2:
    case 6:
      return {0, 5};
    case 3:
    case 7:
      return {400, 0};
    default:
      return {};
  }
}

// The balance changes before the display reloads, and is paid even when there is no HUD to show
// it.
void UILuckyWheel::GetGiftAt(int giftIndex) {
  Gift gift = GiftAt(giftIndex);
  if (gift.coins > 0) {
    DataManager::AddCoin(gift.coins);
    if (UICommon* hud = UICommon::Instance) hud->ReloadCoin();
  }
  if (gift.gems > 0) {
    DataManager::AddGem(gift.gems);
    if (UICommon* hud = UICommon::Instance) hud->ReloadGem();
  }
}

void UILuckyWheel::InitSpinFree() {
  FreeSpinCheck check = CheckFreeSpin(DataManager::GetFreeSpinTime(), Now());
  if (check.unreadable)
    engine::Log::Info("FreeSpinTime does not read as a time: the free spin is available");
  if (check.restamp) {
    engine::Log::Info("FreeSpinTime lies in the future (clock set back): the wait starts now");
    DataManager::SetFreeSpinTime(DataManager::TimeText(Now()));
  }
  // A free spin under way keeps its button down: the stored time is written only when it
  // lands, so the check alone would bring the button back mid-turn.
  m_secondsLeft = check.restamp ? kFreeSpinWaitSeconds : check.secondsLeft;
  m_freeAt = Now() + m_secondsLeft;
  ShowFreeSpinButton(check.available && !m_spinActive);
}

void UILuckyWheel::ShowFreeSpinButton(bool available) {
  m_freeAvailable = available;
  if (engine::SceneNode* button = ButtonFreeSpin.Get()) button->SetActive(available);
  if (engine::SceneNode* notice = Notice.Get()) notice->SetActive(available);
  LayOutSpinRow();
}

void UILuckyWheel::LayOutSpinRow() {
  const bool freeShown = ButtonFreeSpin && ButtonFreeSpin->ActiveSelf();
  if (engine::Button* ad = rewardSpinButton.Get())
    if (auto* rt = ad->Node()->GetComponent<engine::RectTransform>()) {
      engine::Vec2 at = rt->anchoredPosition;
      at.x = freeShown ? m_adSpinX : 0;
      if (!(at == rt->anchoredPosition)) rt->anchoredPosition = at;
    }
  ShowCountdown();
}

void UILuckyWheel::ShowCountdown() {
  engine::Text* label = freeSpinCountdown.Get();
  if (!label) return;
  // Mid-spin the wait has not started yet: no countdown until the spin lands.
  const bool waiting = !m_freeAvailable && !m_spinActive && m_secondsLeft > 0;
  label->Node()->SetActive(waiting);
  m_countdownAt = Now();
  if (!waiting) return;
  m_countdown.assign(countdownPrefix);
  m_countdown.append(FormatCountdown(m_secondsLeft).text);
  label->SetText(m_countdown);
}

}  // namespace game
