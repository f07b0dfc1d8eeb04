#include "game/ui/UIPause.h"

#include "engine/input/BackKey.h"
#include "engine/scene/Methods.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/World.h"
#include "game/flow/GameController.h"
#include "game/flow/Screens.h"
#include "game/services/Analytics.h"
#include "game/services/SoundManager.h"
#include "game/ui/Popups.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/UIGamePlay.h"

namespace game {

BX_REGISTER(UIPause, engine::Behaviour, BX_FIELD(pausePanel), BX_FIELD(TweenTable),
            BX_FIELD(TweenButtonPause), BX_FIELD(ButtonPause), BX_FIELD(ButtonResume),
            BX_FIELD(ButtonRestart), BX_FIELD(ButtonSettings));
BX_METHODS(UIPause, BX_METHOD(OnButtonPause), BX_METHOD(Resume), BX_METHOD(OnRestart),
           BX_METHOD(OnSettings));

void UIPause::Awake() {
  if (engine::Button* b = ButtonPause.Get()) b->AddListener([this] { OnButtonPause(); }, this);
  BindClick(ButtonResume, this, [this] { Resume(); });
  BindClick(ButtonRestart, this, [this] { OnRestart(); });
  BindClick(ButtonSettings, this, [this] { OnSettings(); });
}

void UIPause::Start() {
  if (UITweenMove* t = TweenTable.Get()) t->Init();
  if (UITweenMove* t = TweenButtonPause.Get()) t->Init();
  if (engine::SceneNode* p = pausePanel.Get(); p && !m_open) p->SetActive(false);
}

void UIPause::Update() {
  // The pause button follows the gameplay screen: it slides in and out with its buttons.
  const bool want = Screens::Of(GetWorld()).GamePlayShown();
  if (want == m_buttonShown) return;
  m_buttonShown = want;
  if (UITweenMove* t = TweenButtonPause.Get()) want ? t->Show(true) : t->Hide(true);
}

void UIPause::OnButtonPause() {
  PlayButtonSound();
  if (Pause()) ReportEvent("Button_Pause");
}

bool UIPause::Pause() {
  if (m_open) return true;
  GameController* gc = GameController::Instance;
  if (!gc || !gc->Started()) return false;
  m_open = true;
  UpdateHolds();
  if (engine::SceneNode* p = pausePanel.Get()) p->SetActive(true);
  if (UITweenMove* t = TweenTable.Get()) {
    t->Init();
    t->Show(true);
  }
  // The back key resumes, as the panel's main button does.
  m_backKey = engine::BackKey().Add([self = engine::Ref<UIPause>(this)] {
    UIPause* me = self.Get();
    if (!me || !me->m_open) return false;
    PlayButtonSound();
    me->Resume();
    return true;
  });
  return true;
}

void UIPause::ClosePanel() {
  if (!m_open) return;
  m_open = false;
  engine::BackKey().Remove(m_backKey);
  m_backKey = 0;
  UpdateHolds();
  engine::Ref<engine::SceneNode> panel = pausePanel;
  engine::Ref<UIPause> self(this);
  auto off = [panel, self] {
    if (UIPause* me = self.Get(); me && me->m_open) return;  // paused again while sliding out
    if (engine::SceneNode* p = panel.Get()) p->SetActive(false);
  };
  if (UITweenMove* t = TweenTable.Get())
    t->Hide(true, std::move(off));
  else
    off();
}

void UIPause::Resume() { ClosePanel(); }

void UIPause::OnRestart() {
  ClosePanel();
  if (UIGamePlay* play = UIGamePlay::Instance) play->HideRight();
  if (GameController* gc = GameController::Instance) gc->ResetAndInitLevel();
  ShowInterstitialAd();
}

void UIPause::OnSettings() { Popups::Of(GetWorld()).ShowSettings(); }

void UIPause::OnApplicationPause(bool paused) {
  m_appPaused = paused;
  // A level left in the background waits behind the panel until the player resumes it.
  if (paused) Pause();
  UpdateHolds();
}

void UIPause::UpdateHolds() {
  engine::World& world = GetWorld();
  const bool time = m_open || m_appPaused;
  if (time != m_holdingTime) {
    m_holdingTime = time;
    time ? world.HoldTime() : world.ReleaseTime();
  }
  // The app's own pause holds the sound in the runner; the panel holds it for as long as it
  // is open, so coming back from the background does not start a paused game's music.
  if (m_open != m_holdingSound) {
    m_holdingSound = m_open;
    SoundManager::HoldAll(m_open);
  }
  if (m_open && !m_control.Held()) {
    if (GameController* gc = GameController::Instance) m_control = ControlHold(*gc);
  } else if (!m_open) {
    m_control.Release();
  }
}

void UIPause::OnDisable() {
  // Leaving the scene must not leave the game stopped.
  if (m_open) {
    engine::BackKey().Remove(m_backKey);
    m_backKey = 0;
  }
  m_open = false;
  m_appPaused = false;
  UpdateHolds();
}

}  // namespace game
