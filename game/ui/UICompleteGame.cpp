#include "game/ui/UICompleteGame.h"

#include <cstdio>

#include "engine/render/Camera.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/World.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/RawImage.h"
#include "game/battle/souls/PlayerUI.h"
#include "game/economy/DataManager.h"
#include "game/flow/CameraManager.h"
#include "game/flow/GameController.h"
#include "game/framework/GameStore.h"
#include "game/level/LevelManager.h"
#include "game/services/AdOverlay.h"
#include "game/services/SoundManager.h"
#include "game/services/VornAdsManager.h"
#include "game/services/VornAnalyticsManager.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/TextForm.h"
#include "game/ui/UICommon.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIRate.h"

namespace game {

BX_REGISTER(UICompleteGame, Vorn::VornBehaviour, BX_FIELD(TweenBgVictory), BX_FIELD(TweenBgLose),
            BX_FIELD(luckySpin), BX_FIELD(goldText), BX_FIELD(goldMoreText), BX_FIELD(TimeShowUI),
            BX_FIELD(WinPs), BX_FIELD(CameraViewRect), BX_FIELD(ButtonGetGold),
            BX_FIELD(ButtonGetMoreGold), BX_FIELD(ButtonSkip), BX_FIELD(ButtonClose),
            BX_FIELD(rewardNodes), BX_FIELD(replayPanel), BX_FIELD(replayDropsText),
            BX_FIELD(replayBestText), BX_FIELD(collectLabel), BX_FIELD(replayDropsForm),
            BX_FIELD(replayBestForm), BX_FIELD(collectText), BX_FIELD(replayCollectText),
            BX_FIELD(openPanel));

namespace {

// "+" and the whole part of the amount, without a heap string.
void ShowAmount(engine::Text* label, float amount) {
  if (!label) return;
  char text[24];
  // A long long takes at most 20 characters, so with the plus sign and the terminator 24 are
  // enough.
  std::snprintf(text, sizeof text, "+%lld", static_cast<long long>(amount));
  label->SetText(text);
}

// A panel on its way out lets the pointer through to the next level at once.
void BlockInput(UITweenFade* panel, bool block) {
  if (!panel) return;
  if (engine::AlphaGroup* group = panel->target.Get()) group->blocksRaycasts = block;
}

// A missing manager, ads switched off or no overlay all count as no ad on screen, which lets the
// timer in Update run on.
bool FullScreenAdOnScreen() {
  VornAdsManager* ads = VornAdsManager::Instance;
  if (!ads || !ads->AdsOn()) return false;
  AdOverlay* overlay = ads->Network().Overlay();
  return overlay && overlay->IsOpen();
}

// A rewarded ad that never reports its close (its display failed) gives the
// panel back after this long with no ad on screen.
constexpr float kAdGoneSeconds = 0.5f;

}  // namespace

void UICompleteGame::Awake() {
  SetParticles(false);
  // Clicks are bound here, each to one handler that checks the opening first.
  if (engine::Button* b = ButtonGetGold.Get()) b->AddListener([this] { OnButtonGetGold(); }, this);
  if (engine::Button* b = ButtonGetMoreGold.Get())
    b->AddListener([this] { OnButtonGetMoreGold(); }, this);
  if (engine::Button* b = ButtonSkip.Get()) b->AddListener([this] { OnSkip(); }, this);
  if (engine::Button* b = ButtonClose.Get()) b->AddListener([this] { OnClose(); }, this);
  HookBackKey(m_backKey, *this, [this] { return OnBackKey(); });
}

bool UICompleteGame::OnBackKey() {
  // No opening waits for an answer: the level's own screens take the key.
  if (!openPanel || m_opening == 0 || m_used) return false;
  // The panel is still on its way, or an ad it asked for is out: nothing to answer yet, and
  // nothing below may take the key meanwhile.
  if (!m_shown || m_adPending) return true;
  if (m_isWin)
    OnButtonGetGold();
  else
    OnClose();
  return true;
}

void UICompleteGame::OnApplicationQuit() {
  if (!openPanel || m_opening == 0 || m_used || !m_isWin) return;
  // Closing the game on the victory screen keeps the win: the plain reward and the next
  // level, saved together. Nothing is built any more.
  m_used = true;
  engine::PrefsStore::Scope scope(StoreOf(GetWorld()));
  GrantCoins(m_gold);
  if (LevelManager* levels = LevelManager::Instance) levels->NextLevel();
  scope.Commit();
}

void UICompleteGame::Start() {
  if (LuckySpin* dial = luckySpin.Get()) dial->Init();
  if (UITweenFade* f = TweenBgVictory.Get()) f->Init();
  if (UITweenFade* f = TweenBgLose.Get()) f->Init();
  if (engine::RectTransform* view = CameraViewRect.Get()) {
    if (UIManager* ui = UIManager::Instance) {
      // Makes the view a square as wide as the canvas; a width of 0 leaves its size as it was.
      float side = ui->CanvasSize().x;
      if (side > 0) view->sizeDelta = {side, side};
    }
    // The avatar's camera lives in the battle scene.
    if (auto* raw = view->Node()->GetComponent<engine::RawImage>(); raw && !raw->camera)
      if (engine::SceneNode* cam = GetWorld().Find("Avatar/AvatarCamera"))
        raw->camera = cam->GetComponent<engine::Camera>();
  }
}

void UICompleteGame::Init(bool isWin, float gold) {
  m_isWin = isWin;
  ++m_opening;
  m_used = false;
  m_adPending = false;
  m_granted = 0;
  m_replayWin = isWin && gold <= 0;
  if (isWin) {
    m_gold = gold;
    ShowAmount(goldText.Get(), m_gold);
    SetMultiplierGold(1);
    ShowReplay(m_replayWin);
  }
  if (!openPanel) return;
  if (isWin) {
    SetParticles(true);
    if (LuckySpin* dial = luckySpin.Get(); dial && !m_replayWin) dial->Run();
    // The rating prompt decides itself whether this win is its moment.
    if (UIRate* rate = UIRate::Instance)
      rate->Show(LevelManager::Instance ? LevelManager::Instance->currentLevel : 1);
  } else if (CameraWorldUIController* avatar = CameraWorldUIController::Instance) {
    avatar->OnSwitch(CameraWorldUIController::Mode::CryAlone);
  }
  StopRoutine(m_showRoutine);
  m_showRoutine = StartRoutine(IEShow());
}

engine::Routine UICompleteGame::IEShow() {
  co_await engine::WaitForSeconds(TimeShowUI);
  if (UICommon* hud = UICommon::Instance) hud->HideForUIComplete();
  Show();
}


void UICompleteGame::ShowReplay(bool replay) {
  for (const engine::Ref<engine::SceneNode>& n : rewardNodes)
    if (engine::SceneNode* node = n.Get()) node->SetActive(!replay);
  if (engine::SceneNode* p = replayPanel.Get()) p->SetActive(replay);
  if (engine::Text* t = collectLabel.Get()) t->SetText(replay ? replayCollectText : collectText);
  if (!replay) return;
  GameController* gc = GameController::Instance;
  const int drops = gc ? gc->Drops() : 0;
  const int best = gc ? DataManager::GetBestDrops(gc->LevelNumber()) : 0;
  if (engine::Text* t = replayDropsText.Get()) t->SetText(FillForm(replayDropsForm, "drops", drops));
  if (engine::Text* t = replayBestText.Get()) t->SetText(FillForm(replayBestForm, "best", best));
}

// The stored multiplier is also what OnButtonGetMoreGold pays, so label and payment agree: 50 gold
// at 3 shows "+150".
void UICompleteGame::SetMultiplierGold(float multiplier) {
  m_multiplier = multiplier;
  ShowAmount(goldMoreText.Get(), m_gold * multiplier);
}

void UICompleteGame::Show() {
  m_shown = true;
  UITweenFade* victory = TweenBgVictory.Get();
  UITweenFade* lose = TweenBgLose.Get();
  BlockInput(victory, m_isWin);
  BlockInput(lose, !m_isWin);
  if (m_isWin) {
    // The dial's own value from the first frame on: never the x1 it was opened with.
    if (LuckySpin* dial = luckySpin.Get(); dial && !m_replayWin)
      SetMultiplierGold(static_cast<float>(dial->Multiplier()));
    if (victory) victory->Show();
    if (lose) lose->Hide(false);
  } else {
    if (victory) victory->Hide(false);
    if (lose) lose->Show();
  }
}

void UICompleteGame::Hide() {
  m_shown = false;
  // A delayed show still pending would otherwise bring the panel back after it was hidden.
  StopRoutine(m_showRoutine);
  SetParticles(false);
  BlockInput(TweenBgVictory.Get(), false);
  BlockInput(TweenBgLose.Get(), false);
  if (UITweenFade* f = TweenBgVictory.Get()) f->Hide();
  if (UITweenFade* f = TweenBgLose.Get()) f->Hide();
}

// Accepts a tap and uses up the opening in one step, so a second tap on a plain button does
// nothing.
bool UICompleteGame::TakeTap() {
  if (!AcceptsTaps()) return false;
  m_used = true;
  return true;
}

void UICompleteGame::ButtonSound() { PlayButtonSound(); }

// Changes the stored balance only; the HUD shows it once the caller asks for ReloadCoin.
void UICompleteGame::GrantCoins(float coins) {
  DataManager::AddCoin(coins);
  m_granted = coins;
}

void UICompleteGame::CollectAndGoOn(float coins) {
  // The reward and the next level are saved together: a game killed between the two would
  // otherwise pay the level again when it is replayed.
  engine::PrefsStore::Scope scope(StoreOf(GetWorld()));
  GrantCoins(coins);
  if (GameController* gc = GameController::Instance) gc->NextAndInitLevel();
  scope.Commit();
}

void UICompleteGame::OnButtonGetGold() {
  if (!m_isWin || !TakeTap()) return;
  ButtonSound();
  CollectAndGoOn(m_gold);
  if (UICommon* hud = UICommon::Instance) hud->ReloadCoin(true);
  Hide();
  if (VornAdsManager* ads = VornAdsManager::Instance) ads->ShowInterstitial();
  if (VornAnalyticsManager* a = VornAnalyticsManager::Instance) a->OnEvent("Button_GetGold");
}

void UICompleteGame::OnButtonGetMoreGold() {
  if (!m_isWin || m_replayWin || !AcceptsTaps()) return;
  ButtonSound();
  // The pointer stops where the finger caught it: that is the multiplier paid.
  const float multiplier = m_multiplier;
  if (LuckySpin* dial = luckySpin.Get()) dial->Stop();
  AskRewarded(
      [this, multiplier] {
        CollectAndGoOn(m_gold * multiplier);
        if (UICommon* hud = UICommon::Instance) hud->ReloadCoin(true);
        Hide();
      },
      "DoubleGold");
}

// Offered after a loss only: the ad buys the move to the next level and no coins.
void UICompleteGame::OnSkip() {
  if (m_isWin || !AcceptsTaps()) return;
  ButtonSound();
  AskRewarded(
      [this] {
        if (GameController* gc = GameController::Instance) gc->NextAndInitLevel();
        Hide();
      },
      "CompleteToSkipLevel");
}

// Works after a win or a loss, and grants no coins.
void UICompleteGame::OnClose() {
  if (!TakeTap()) return;
  ButtonSound();  // every button of the game clicks
  if (GameController* gc = GameController::Instance) gc->ResetAndInitLevel();
  Hide();
  if (VornAdsManager* ads = VornAdsManager::Instance) ads->ShowInterstitial();
}

void UICompleteGame::AskRewarded(engine::Callback<> earned, const char* placement) {
  VornAdsManager* ads = VornAdsManager::Instance;
  if (!ads) {
    // With nobody to show an ad nothing is earned, and the dial the caller stopped is set going
    // again.
    if (LuckySpin* dial = luckySpin.Get(); dial && m_isWin) dial->Run();
    return;
  }
  // Set before the ad is requested: GiveBackPanel ignores a close unless this is on, even one
  // reported from inside ShowRewardedVideo.
  m_adPending = true;
  m_adGoneSeconds = 0;
  const int opening = m_opening;
  engine::Ref<UICompleteGame> self(this);
  // Pays only for this opening, and only once.
  auto onEarned = [self, opening, earned = std::move(earned), placement] {
    UICompleteGame* me = self.Get();
    if (!me || me->m_opening != opening || me->m_used) return;
    // Both flags are settled before earned() runs, so a close or second reward reported during it
    // finds the opening already spent.
    me->m_used = true;
    me->m_adPending = false;
    earned();
    if (VornAnalyticsManager* a = VornAnalyticsManager::Instance)
      a->OnTriggerEventVideoRewardAds(placement);
  };
  // Closed without the reward, or no ad to show: the panel is as it was.
  auto onClosed = [self, opening] {
    UICompleteGame* me = self.Get();
    if (me && me->m_opening == opening) me->GiveBackPanel();
  };
  ads->ShowRewardedVideo(std::move(onEarned), std::move(onClosed));
}

void UICompleteGame::GiveBackPanel() {
  // A close that follows an earned reward stops here, as does a second close for the same ad.
  if (m_used || !m_adPending) return;
  m_adPending = false;
  // A panel hidden in the meantime, or a loss, has no dial to restart.
  if (LuckySpin* dial = luckySpin.Get(); dial && m_isWin && m_shown) dial->Run();
}

void UICompleteGame::Update() {
  if (!m_adPending) return;
  if (FullScreenAdOnScreen()) {
    // Starting again from zero on each frame with an ad up means only an unbroken half second
    // without one counts.
    m_adGoneSeconds = 0;
    return;
  }
  // Unscaled time keeps counting even when the game's time scale is zero.
  m_adGoneSeconds += GetWorld().UnscaledDeltaTime();
  // This doesn't cancel the ad: a reward reported later still pays, as long as this opening is
  // current and unused.
  if (m_adGoneSeconds >= kAdGoneSeconds) GiveBackPanel();
}

void UICompleteGame::SetParticles(bool on) {
  engine::ParticleSystem* ps = WinPs.Get();
  if (!ps) return;
  engine::SceneNode* node = ps->Node();
  if (!on) {
    ps->Stop(true, true);
    node->SetActive(false);
    return;
  }
  // Over the game camera, at the effect's own height and depth.
  if (CameraManager* rig = CameraManager::Instance)
    if (engine::Camera* cam = rig->CameraGame.Get()) {
      engine::Vec3 p = node->Position();
      p.x = cam->Node()->Position().x;
      node->SetPosition(p);
    }
  // The node has to be active before Play. The Stop in between makes a win that comes while the
  // effect is running start it over.
  node->SetActive(true);
  ps->Stop(true, true);
  ps->Play();
}

}  // namespace game
