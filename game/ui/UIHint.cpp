/*
 * Runs the hint and undo buttons and the notice card by polling. Update works out each frame
 * whether the buttons show and can be pressed, and picks up the answer of a search that OnHint
 * started. A found hint is shown free or after an ad, and the other answers open the notice; an
 * undo is paid in coins or by an ad and then goes through DoUndo. An open notice or a running
 * search keeps both buttons faded, and a new level or a hidden screen clears both.
 */
#include "game/ui/UIHint.h"

#include "engine/base/Log.h"
#include "engine/input/BackKey.h"
#include "engine/scene/Methods.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/economy/DataManager.h"
#include "game/flow/GameController.h"
#include "game/flow/PlayAssist.h"
#include "game/services/Analytics.h"
#include "game/services/AdNetwork.h"
#include "game/services/VornAdsManager.h"
#include "game/services/VornAnalyticsManager.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/UICommon.h"
#include "game/ui/UIGamePlay.h"

namespace game {

BX_REGISTER(UIHint, Vorn::VornBehaviour, BX_FIELD(panel), BX_FIELD(buttonHint),
            BX_FIELD(buttonUndo), BX_FIELD(hintFreeBadge), BX_FIELD(hintAdBadge),
            BX_FIELD(undoCoinBadge), BX_FIELD(undoPriceText), BX_FIELD(undoAdBadge),
            BX_FIELD(notice), BX_FIELD(noticeTitle), BX_FIELD(noticeBody), BX_FIELD(noticeBody2),
            BX_FIELD(noticeRestart), BX_FIELD(cover), BX_FIELD(unwinnableTitle),
            BX_FIELD(unwinnableBody), BX_FIELD(gaveUpTitle), BX_FIELD(gaveUpBody), BX_FIELD(noVideoTitle), BX_FIELD(noVideoBody),
            BX_FIELD(undoPaysWith), BX_FIELD(undoPrice));
BX_METHODS(UIHint, BX_METHOD(OnHint), BX_METHOD(OnUndo), BX_METHOD(OnNoticeRestart),
           BX_METHOD(OnNoticeClose));

namespace {

void SetShown(engine::SceneNode* node, bool on) {
  // Acts on a change of state alone, so Update can call it every frame without switching nodes
  // again; a missing node is skipped.
  if (node && node->ActiveSelf() != on) node->SetActive(on);
}

}  // namespace

void UIHint::Awake() {
  SetShown(panel.Get(), false);
  SetShown(notice.Get(), false);
  SetShown(cover.Get(), false);
  // A misspelt value is logged and becomes "ad", so the rest of the code meets just the two known
  // words.
  if (undoPaysWith != "coins" && undoPaysWith != "ad") {
    engine::Log::Error("UIHint: undoPaysWith is \"" + undoPaysWith +
                       "\"; it takes \"coins\" or \"ad\" (ads it is)");
    undoPaysWith = "ad";
  }
  // With coins as payment, a price of 0 passes UndoTakesCoins even on an empty balance. The label
  // below is written here once, so a later change of undoPrice would not reach it.
  if (undoPrice < 0) undoPrice = 0;
  if (engine::Text* price = undoPriceText.Get()) price->SetText(std::to_string(undoPrice));
}

// The back key handler captures this object, so it has to be removed before the object goes.
void UIHint::OnDestroy() { CloseNotice(); }

void UIHint::CloseNotice() {
  SetShown(notice.Get(), false);
  // An id of 0 means no handler is registered, which lets this be called with no notice open.
  if (m_backKey) engine::BackKey().Remove(m_backKey);
  m_backKey = 0;
}

bool UIHint::NoticeOpen() const {
  engine::SceneNode* n = notice.Get();
  return n && n->ActiveSelf();
}

bool UIHint::UndoTakesCoins() const {
  // With the default price of 50, a balance of 50 pays in coins and 49 falls back to an ad.
  return undoPaysWith == "coins" && DataManager::GetCoin() >= static_cast<float>(undoPrice);
}

// A button that cannot be pressed now fades, icon and all.
void UIHint::SetPressable(engine::Button* button, bool on) {
  // The button's own flag serves as the remembered state, so the alpha is touched only when
  // pressability changes.
  if (!button || button->interactable == on) return;
  button->interactable = on;
  if (engine::SceneNode* root = button->Node()->Parent())
    if (auto* group = root->GetComponent<engine::AlphaGroup>()) group->SetAlpha(on ? 1.0f : 0.5f);
}

// The badges read the store: once as the buttons come in and after each use, not every frame.
void UIHint::Refresh() {
  PlayAssist* assist = PlayAssist::Instance;
  m_freeHint = assist && assist->HasFreeHint();
  m_undoCoins = UndoTakesCoins();
  SetShown(hintFreeBadge.Get(), m_freeHint);
  SetShown(hintAdBadge.Get(), !m_freeHint);
  SetShown(undoCoinBadge.Get(), m_undoCoins);
  SetShown(undoAdBadge.Get(), !m_undoCoins);
}

void UIHint::Update() {
  PlayAssist* assist = PlayAssist::Instance;
  GameController* gc = GameController::Instance;
  UIGamePlay* gameplay = UIGamePlay::Instance;
  bool undoing = assist && assist->Undoing();
  // An undo in progress counts as shown even if the level does not report itself started;
  // otherwise the buttons would vanish and come back around each undo.
  bool shown = assist && gc && gameplay && gameplay->Shown() && (gc->Started() || undoing);
  if (shown != m_shown) {
    m_shown = shown;
    SetShown(panel.Get(), shown);
    if (shown) Refresh();
    if (!shown) {
      // Forgetting the search here means an answer that arrives after the screen has gone opens
      // nothing.
      m_waitingForHint = false;
      CloseNotice();
    }
  }
  // Set before the early return, so the cover is also taken off when the buttons are hidden.
  SetShown(cover.Get(), undoing);
  if (!shown) return;
  bool idle = !NoticeOpen() && !m_waitingForHint && assist->CanAsk();
  // What the badges show changes with a drop, a loss or a purchase: look again whenever the
  // buttons come back and when a level is built.
  if (m_levelSeen != assist->LevelsBuilt()) {
    // A new level: what the notice or a search said was about the old one.
    m_levelSeen = assist->LevelsBuilt();
    m_waitingForHint = false;
    CloseNotice();
    Refresh();
  } else if (idle && !m_idle) {
    Refresh();
  }
  // Stored after the test above, which compares it with the previous value to catch the moment the
  // buttons come back.
  m_idle = idle;
  SetPressable(buttonHint.Get(), idle);
  SetPressable(buttonUndo.Get(), idle && assist->CanUndo());
  if (m_waitingForHint && assist->State() != PlayAssist::HintState::Searching) {
    // Cleared before the answer is handled, so each search is answered once; left set, the next
    // frame would spend another free hint or ask for another ad.
    m_waitingForHint = false;
    switch (assist->State()) {
      case PlayAssist::HintState::Found:
        HintFound();
        break;
      case PlayAssist::HintState::Unwinnable:
        OpenNotice(unwinnableTitle, unwinnableBody, true);
        Analytics::Of(GetWorld()).LogEvent("Hint_Unwinnable");
        break;
      case PlayAssist::HintState::GaveUp:
        OpenNotice(gaveUpTitle, gaveUpBody, false);
        break;
      default:
        break;  // a drop made while it searched: that answer is gone
    }
  }
}

void UIHint::OnHint() {
  PlayButtonSound();
  PlayAssist* assist = PlayAssist::Instance;
  if (!assist || m_waitingForHint || NoticeOpen()) return;
  // The search comes first: a spoilt level is told for nothing.
  if (assist->FindHint()) m_waitingForHint = true;
}

void UIHint::HintFound() {
  PlayAssist* assist = PlayAssist::Instance;
  if (!assist) return;
  // Asks again instead of using m_freeHint, which holds what the last Refresh saw.
  if (assist->HasFreeHint()) {
    assist->UseFreeHint();
    assist->ShowHint();
    Analytics::Of(GetWorld()).LogEvent("Hint_Free");
    Refresh();
    return;
  }
  engine::Ref<UIHint> self(this);
  // The wait is already over at this point, so an ad closed without paying leaves the buttons
  // usable and the hint can be asked for again.
  WatchFor([self] {
    PlayAssist* a = PlayAssist::Instance;
    // Nothing moved while the ad was up, so the drop found still holds.
    if (!self || !a || a->State() != PlayAssist::HintState::Found) return;
    a->ShowHint();
    if (VornAnalyticsManager* an = VornAnalyticsManager::Instance)
      an->OnTriggerEventVideoRewardAds("Hint");
  });
}

void UIHint::WatchFor(engine::Callback<> reward) {
  VornAdsManager* ads = VornAdsManager::Instance;
  // When no ad can be shown the notice opens instead and the reward is dropped without running.
  if (!ads || !ads->AdsOn() || !ads->Network().IsReady(AdFormat::Rewarded, ads->adRewardUnitId)) {
    OpenNotice(noVideoTitle, noVideoBody, false);
    return;
  }
  ads->ShowRewardedVideo(std::move(reward));
}

void UIHint::OnUndo() {
  PlayButtonSound();
  PlayAssist* assist = PlayAssist::Instance;
  if (!assist || !assist->CanUndo() || NoticeOpen()) return;
  if (UndoTakesCoins()) {
    // Payment comes first, and a refused one stops here with nothing undone.
    if (!DataManager::RemoveCoin(static_cast<float>(undoPrice))) return;
    if (UICommon* hud = UICommon::Instance) hud->ReloadCoin();
    Analytics::Of(GetWorld()).LogEvent("Undo_Coins");
    DoUndo();
    return;
  }
  engine::Ref<UIHint> self(this);
  WatchFor([self] {
    if (UIHint* ui = self.Get()) {
      ui->DoUndo();
      if (VornAnalyticsManager* an = VornAnalyticsManager::Instance)
        an->OnTriggerEventVideoRewardAds("Undo");
    }
  });
}

void UIHint::DoUndo() {
  if (PlayAssist* assist = PlayAssist::Instance) assist->Undo();
  // Paying may change the next price: 70 coins less 50 leaves 20, so the coin badge gives way to
  // the ad badge.
  Refresh();
}

void UIHint::OpenNotice(const std::string& title, const std::vector<std::string>& body,
                        bool restart) {
  if (engine::Text* t = noticeTitle.Get()) t->SetText(title);
  // The card holds two lines: missing ones are blanked, which also clears the text of an earlier
  // notice, and lines past the second are not shown.
  if (engine::Text* t = noticeBody.Get()) t->SetText(body.size() > 0 ? body[0] : "");
  if (engine::Text* t = noticeBody2.Get()) t->SetText(body.size() > 1 ? body[1] : "");
  SetShown(noticeRestart.Get(), restart);
  SetShown(notice.Get(), true);
  // A notice opened over another keeps the handler it has, so there is never a second one to
  // remove.
  if (!m_backKey)
    m_backKey = engine::BackKey().Add([this] {
      if (!NoticeOpen()) return false;
      OnNoticeClose();
      return true;
    });
}

void UIHint::OnNoticeRestart() {
  // No click is played here because OnRestart plays its own.
  CloseNotice();
  if (UIGamePlay* gameplay = UIGamePlay::Instance) gameplay->OnRestart();
}

void UIHint::OnNoticeClose() {
  PlayButtonSound();
  CloseNotice();
}

}  // namespace game
