/*
 * Asks whether to leave the level and holds the world's time scale at 0 until the question is
 * answered. Show saves the old scale; Hide and OnDisable both give it back through GiveTimeBack.
 * m_open tells whether the question is up, m_holdsTime whether a saved scale is still to be
 * returned.
 */
#include "game/ui/PopupLeaveLevel.h"

#include <algorithm>

#include "engine/scene/TypeInfo.h"
#include "engine/scene/World.h"
#include "engine/tween/Ease.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/UIGamePlay.h"

namespace game {

BX_REGISTER(PopupLeaveLevel, engine::Behaviour, BX_FIELD(background), BX_FIELD(fade),
            BX_FIELD(table), BX_FIELD(ButtonLeave), BX_FIELD(ButtonStay), BX_FIELD(timeShow),
            BX_FIELD(popScale));

void PopupLeaveLevel::Awake() {
  if (!m_open)
    if (engine::SceneNode* bg = background.Get()) bg->SetActive(false);
  if (engine::Button* b = ButtonLeave.Get()) b->AddListener([this] { OnLeave(); }, this);
  if (engine::Button* b = ButtonStay.Get()) b->AddListener([this] { OnStay(); }, this);
  HookBackKey(m_backKey, *this, [this] {
    if (!m_open) return false;
    OnStay();
    return true;
  });
}

void PopupLeaveLevel::Show() {
  if (m_open) return;
  m_open = true;
  // The level waits while the question is up.
  engine::World& world = GetWorld();
  // Saved only when no scale is held yet, or the 0 set below could be taken for the one to
  // restore.
  if (!m_holdsTime) m_savedTimeScale = world.TimeScale();
  m_holdsTime = true;
  world.SetTimeScale(0);
  m_shownFor = 0;
  SetShown(0);
  if (engine::SceneNode* bg = background.Get()) bg->SetActive(true);
}

void PopupLeaveLevel::Hide() {
  m_open = false;
  if (engine::SceneNode* bg = background.Get()) bg->SetActive(false);
  GiveTimeBack();
}

void PopupLeaveLevel::GiveTimeBack() {
  // Hide may be followed by OnDisable; the second call must not overwrite a scale set in between.
  if (!m_holdsTime) return;
  m_holdsTime = false;
  GetWorld().SetTimeScale(m_savedTimeScale);
}

void PopupLeaveLevel::OnLeave() {
  if (!m_open) return;
  PlayButtonSound();
  Hide();
  if (UIGamePlay* play = UIGamePlay::Instance) play->LeaveLevel();
}

void PopupLeaveLevel::OnStay() {
  if (!m_open) return;
  PlayButtonSound();
  Hide();
}

void PopupLeaveLevel::SetShown(float t) {
  // A timeShow of zero or less shows the popup in full at once and avoids the division.
  const float k = timeShow > 0 ? std::clamp(t / timeShow, 0.0f, 1.0f) : 1.0f;
  if (engine::AlphaGroup* g = fade.Get()) g->SetAlpha(k);
  if (engine::SceneNode* n = table.Get()) {
    // Runs from popScale at k = 0 to 1 at k = 1, with OutBack going slightly past full size on the
    // way.
    const float s = popScale + (1 - popScale) * engine::EaseValue(engine::Ease::OutBack, k);
    n->SetLocalScale({s, s, 1});
  }
}

void PopupLeaveLevel::Update() {
  if (!m_open || m_shownFor >= timeShow) return;
  // Game time stands still under the popup: it counts the real seconds.
  m_shownFor += GetWorld().UnscaledDeltaTime();
  SetShown(m_shownFor);
}

// Covers being switched off without Hide, which would otherwise leave the world standing still.
void PopupLeaveLevel::OnDisable() {
  m_open = false;
  GiveTimeBack();
}

}  // namespace game
