/*
 * Shows the start screen and leads from it into a level or to another panel. Show fades in the
 * backdrop and the avatar view and slides the buttons in; StartLevel reverses this, prepares the
 * level at once and runs it after runDelay. Both fades go through FadeTo, and an older tween on
 * the same graphic is killed before a new one starts, so two never pull at one alpha. The shop,
 * settings, level list and lucky spin are opened through Popups.
 */
#include "game/ui/UIStart.h"

#include "engine/render/Camera.h"
#include "engine/scene/Methods.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"
#include "game/battle/souls/PlayerUI.h"
#include "game/flow/GameController.h"
#include "game/services/SoundManager.h"
#include "game/ui/Popups.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/UICommon.h"
#include "game/ui/UIManager.h"

namespace game {

BX_REGISTER(UIStart, Vorn::VornBehaviour, BX_FIELD(background), BX_FIELD(TweenButtonSetting),
            BX_FIELD(TweenButtonLuckySpin), BX_FIELD(TweenButtonStart), BX_FIELD(TweenButtonSkin),
            BX_FIELD(CameraViewRect), BX_FIELD(runDelay), BX_FIELD(TweenButtonLevels));
BX_METHODS(UIStart, BX_METHOD(OnButtonStart), BX_METHOD(OnButtonSkin), BX_METHOD(OnButtonSetting),
           BX_METHOD(OnButtonLuckySpin), BX_METHOD(OnButtonLevels));

namespace {

// The graphic is also passed as the tween's target, which is what lets Kill(g) find it. The handle
// is returned so that a caller can add a completion step, as HideBackground does.
engine::TweenHandle FadeTo(engine::Graphic* g, float alpha, float duration) {
  return g->GetWorld().Tweens().To(
      g, [g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, alpha, duration);
}

}  // namespace

void UIStart::Awake() {
  if (engine::RectTransform* rect = CameraViewRect.Get())
    m_cameraViewImage = rect->Node()->GetComponent<engine::RawImage>();
  // Transparent from the start; Show fades it in.
  if (engine::RawImage* view = m_cameraViewImage.Get()) view->SetAlpha(0);
}

void UIStart::Start() {
  if (engine::RectTransform* rect = CameraViewRect.Get()) {
    // The view is a square as wide as the canvas, or 1080 when there is no UIManager to ask.
    const float side = UIManager::Instance ? UIManager::Instance->CanvasSize().x : 1080;
    rect->sizeDelta = {side, side};
  }
  // The avatar camera lives with the battlefield, in another scene file.
  if (engine::RawImage* view = m_cameraViewImage.Get(); view && !view->camera)
    if (CameraWorldUIController* c = CameraWorldUIController::Instance)
      if (engine::SceneNode* camNode = c->Node()->Find("AvatarCamera"))
        view->camera = camNode->GetComponent<engine::Camera>();
  for (UITweenMove* t : {TweenButtonSetting.Get(), TweenButtonLuckySpin.Get(),
                         TweenButtonStart.Get(), TweenButtonSkin.Get(), TweenButtonLevels.Get()})
    if (t) t->Init();
}

void UIStart::ShowButtons() {
  for (UITweenMove* t : {TweenButtonSetting.Get(), TweenButtonLuckySpin.Get(),
                         TweenButtonStart.Get(), TweenButtonSkin.Get(), TweenButtonLevels.Get()})
    if (t) t->Show(true);
}

void UIStart::HideButton() {
  for (UITweenMove* t : {TweenButtonSetting.Get(), TweenButtonLuckySpin.Get(),
                         TweenButtonStart.Get(), TweenButtonSkin.Get(), TweenButtonLevels.Get()})
    if (t) t->Hide(true);
}

// The camera view and the backdrop fade separately, each over 0.5 s. A level in progress keeps its
// replay number, because the reset happens only while the controller has no level data.
void UIStart::Show() {
  // Back at the start screen: whatever was replayed, the next start plays the player's level.
  if (GameController* gc = GameController::Instance; gc && !gc->GetLevelData())
    gc->SetReplayLevel(0);
  if (CameraWorldUIController* c = CameraWorldUIController::Instance)
    c->OnSwitch(CameraWorldUIController::Mode::IdleAlone);
  engine::RawImage* view = m_cameraViewImage.Get();
  // A fade-out begun by HideBackground may still be running and would work against the fade-in
  // below.
  if (view) GetWorld().Tweens().Kill(view);
  ShowBackground();
  if (UICommon* hud = UICommon::Instance) hud->Show(true);
  ShowButtons();
  if (view) FadeTo(view, 1, 0.5f);
  Popups::Of(GetWorld()).UpdateShopNotice();
}

void UIStart::OnButtonStart() {
  PlayButtonSound();
  OnStartGame();
}

// 0 stands for the player's own level; OnReplayLevel passes the chosen number instead.
void UIStart::OnStartGame() { StartLevel(0); }

void UIStart::OnReplayLevel(int level) { StartLevel(level); }

void UIStart::OnButtonLevels() {
  PlayButtonSound();
  Popups::Of(GetWorld()).ShowLevelList();
}

// The replay number is set first, then the screen leaves, then InitLevel prepares the level while
// RunLevel waits for runDelay. Without a controller the screen still goes away, but no level
// starts.
void UIStart::StartLevel(int replay) {
  GameController* gc = GameController::Instance;
  // Before the HUD shows: its level row names the level about to be played.
  if (gc) gc->SetReplayLevel(replay);
  if (UICommon* hud = UICommon::Instance) hud->Show(true);
  HideButton();
  HideBackground();
  if (!gc) return;
  gc->InitLevel();
  // The callback captures nothing and looks the controller up again, since it may be gone when the
  // delay ends.
  WaitForSeconds(
      [] {
        if (GameController* g = GameController::Instance) g->RunLevel(nullptr);
      },
      runDelay);
}

// Only the buttons leave; backdrop and avatar view stay as they are. Settings, level list and
// lucky spin leave the buttons in place as well.
void UIStart::OnButtonSkin() {
  PlayButtonSound();
  HideButton();
  Popups::Of(GetWorld()).ShowShop();
}

void UIStart::OnButtonSetting() {
  PlayButtonSound();
  Popups::Of(GetWorld()).ShowSettings();
}

void UIStart::OnButtonLuckySpin() {
  PlayButtonSound();
  Popups::Of(GetWorld()).ShowLuckySpin();
}

// Always fades, whatever the argument. Killing the old tween matters here: a fade-out left running
// would end by switching the node off again.
void UIStart::ShowBackground(bool /*animation*/) {
  engine::Image* bg = background.Get();
  if (!bg) return;
  bg->Node()->SetActive(true);
  GetWorld().Tweens().Kill(bg);
  FadeTo(bg, 1, 0.5f);
}

// The argument is ignored here too. The avatar view fades even when there is no backdrop, which is
// why bg is tested once for the kill and again further down.
void UIStart::HideBackground(bool /*animation*/) {
  engine::Image* bg = background.Get();
  if (bg) GetWorld().Tweens().Kill(bg);
  if (engine::RawImage* view = m_cameraViewImage.Get()) {
    GetWorld().Tweens().Kill(view);
    FadeTo(view, 0, 0.5f);
  }
  if (!bg) return;
  // The node is switched off only when the fade ends, and through a Ref because it may have been
  // destroyed by then.
  engine::Ref<engine::SceneNode> node(bg->Node());
  FadeTo(bg, 0, 0.5f).OnComplete([node] {
    if (engine::SceneNode* n = node.Get()) n->SetActive(false);
  });
}

// Clears the whole screen at once, with no slide or fade. Tweens are killed before the alpha is
// set, or a running one would write its own value over the 0.
void UIStart::HideRight() {
  for (UITweenMove* t : {TweenButtonSetting.Get(), TweenButtonLuckySpin.Get(),
                         TweenButtonStart.Get(), TweenButtonSkin.Get(), TweenButtonLevels.Get()})
    if (t) t->Hide(false);
  if (engine::RawImage* view = m_cameraViewImage.Get()) {
    GetWorld().Tweens().Kill(view);
    view->SetAlpha(0);
  }
  if (engine::Image* bg = background.Get()) {
    GetWorld().Tweens().Kill(bg);
    bg->SetAlpha(0);
    bg->Node()->SetActive(false);
  }
}

}  // namespace game
