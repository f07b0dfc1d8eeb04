/*
 * Opens and closes the settings panel and passes each switch press on to its owner: the sound
 * manager, or LabelLook for the palette. The panel keeps no copy of the switch states; after each
 * flip ShowSwitches reads them back and sets the "on" nodes. m_open changes at the start of Show
 * and Hide, ahead of the slide, and both the back key and the end of the slide go by it.
 */
#include "game/ui/UISetting.h"

#include "engine/scene/TypeInfo.h"
#include "engine/scene/World.h"
#include "game/battle/souls/LabelLook.h"
#include "game/services/Analytics.h"
#include "game/services/SoundManager.h"
#include "game/ui/ScreenActions.h"

namespace game {

BX_REGISTER(UISetting, engine::Behaviour, BX_FIELD(settingPanel), BX_FIELD(TweenTable),
            BX_FIELD(ButtonSound), BX_FIELD(ButtonMusic), BX_FIELD(ButtonVibration),
            BX_FIELD(SwitchSound), BX_FIELD(SwitchMusic), BX_FIELD(SwitchVibration),
            BX_FIELD(ButtonClose), BX_FIELD(ButtonSafeColours), BX_FIELD(SwitchSafeColours));

void UISetting::Awake() {
  if (engine::Button* b = SwitchSound.Get()) b->AddListener([this] { OnSound(); }, this);
  if (engine::Button* b = SwitchMusic.Get()) b->AddListener([this] { OnMusic(); }, this);
  if (engine::Button* b = SwitchVibration.Get()) b->AddListener([this] { OnVibration(); }, this);
  if (engine::Button* b = ButtonClose.Get()) b->AddListener([this] { OnClose(); }, this);
  // Takes the key only while the panel is open, and then acts like the close button, click
  // included.
  HookBackKey(m_backKey, *this, [this] {
    if (!m_open) return false;
    OnClose();
    return true;
  });
  if (engine::Button* b = SwitchSafeColours.Get())
    b->AddListener([this] { OnSafeColours(); }, this);
}

void UISetting::Start() {
  // Init comes while the panel is still active; the table's places are set up before it may be
  // switched off below.
  if (UITweenMove* t = TweenTable.Get()) t->Init();
  ShowSwitches();
  // A panel that Show opened before Start ran stays active.
  if (engine::SceneNode* p = settingPanel.Get(); p && !m_open) p->SetActive(false);
}

void UISetting::ButtonClick() { PlayButtonSound(); }

// Adds the event and the click to Show, which is silent when called directly.
void UISetting::OnOpen() {
  Analytics::Of(GetWorld()).LogEvent("Button_Open_Setting");
  ButtonClick();
  Show();
}

void UISetting::Show() {
  // Read again at each opening, since the switches may have changed while the panel was closed.
  ShowSwitches();
  m_open = true;
  if (engine::SceneNode* p = settingPanel.Get()) p->SetActive(true);
  if (UITweenMove* t = TweenTable.Get()) {
    t->Init();
    t->Show(true);
  }
}

void UISetting::OnClose() {
  ButtonClick();
  Hide();
}

void UISetting::Hide() {
  // Cleared before the slide starts: the callback below takes a true m_open to mean that Show ran
  // again in the meantime.
  m_open = false;
  engine::Ref<engine::SceneNode> panel = settingPanel;
  // A Ref lets the callback notice that this object is gone; the panel node, if it still exists,
  // is then switched off all the same.
  engine::Ref<UISetting> self(this);
  auto off = [panel, self] {
    // Opened again while sliding out: stays.
    if (UISetting* me = self.Get(); me && me->m_open) return;
    if (engine::SceneNode* p = panel.Get()) p->SetActive(false);
  };
  if (UITweenMove* t = TweenTable.Get())
    t->Hide(true, std::move(off));
  else
    off();
}

bool UISetting::IsOpen() const { return m_open; }

// The click comes before the flip: turning sound off still clicks.
void UISetting::OnSound() {
  ButtonClick();
  SoundManager* sm = SoundManager::Instance;
  if (!sm) return;
  sm->SwitchSound();
  ShowSwitches();
}

void UISetting::OnMusic() {
  ButtonClick();
  SoundManager* sm = SoundManager::Instance;
  if (!sm) return;
  sm->SwitchMusic();
  ShowSwitches();
}

// Follows the same path as the other two sound manager switches; SwitchViration and IsVirationOn
// are the manager's own spellings.
void UISetting::OnVibration() {
  ButtonClick();
  SoundManager* sm = SoundManager::Instance;
  if (!sm) return;
  sm->SwitchViration();
  ShowSwitches();
}

// Flips the palette in LabelLook, so this switch works without a sound manager. With no LabelLook
// the press only clicks.
void UISetting::OnSafeColours() {
  ButtonClick();
  LabelLook* look = LabelLook::Instance;
  if (!look) return;
  look->SwitchSafePalette();
  ShowSwitches();
}

// The palette node comes first because the return for a missing sound manager would skip it.
// Without LabelLook its node goes off, whereas without a sound manager the other three keep their
// last state.
void UISetting::ShowSwitches() {
  if (engine::SceneNode* n = ButtonSafeColours.Get()) {
    LabelLook* look = LabelLook::Instance;
    n->SetActive(look && look->SafePalette());
  }
  SoundManager* sm = SoundManager::Instance;
  if (!sm) return;
  if (engine::SceneNode* n = ButtonSound.Get()) n->SetActive(sm->IsSoundOn());
  if (engine::SceneNode* n = ButtonMusic.Get()) n->SetActive(sm->IsMusicOn());
  if (engine::SceneNode* n = ButtonVibration.Get()) n->SetActive(sm->IsVirationOn());
}

}  // namespace game
