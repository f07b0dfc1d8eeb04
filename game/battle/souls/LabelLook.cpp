/*
 * Keeps the palette and the player's power, and moves m_version only on a real change, so labels
 * do not redraw for nothing.
 */
#include "game/battle/souls/LabelLook.h"

#include "engine/scene/TypeInfo.h"
#include "engine/scene/World.h"
#include "engine/store/PrefsStore.h"

namespace game {

BX_REGISTER(LabelLook, engine::Behaviour);

void LabelLook::Awake() {
  // A tool's world may have no store: the usual palette.
  if (auto* store = GetWorld().Services().Find<engine::PrefsStore>())
    m_safe = store->GetInt(SafePaletteKey, 0) == 1;
}

void LabelLook::SetSafePalette(bool safe) {
  if (auto* store = GetWorld().Services().Find<engine::PrefsStore>())
    store->SetInt(SafePaletteKey, safe ? 1 : 0);
  if (safe == m_safe) return;
  m_safe = safe;
  ++m_version;
}

void LabelLook::SetPlayerPower(float power) {
  // m_hasPlayer is tested too: a first power of 0 equals the initial m_playerPower and would
  // otherwise go unnoticed.
  if (m_hasPlayer && power == m_playerPower) return;
  m_hasPlayer = true;
  m_playerPower = power;
  ++m_version;
}

void LabelLook::ForgetPlayer() {
  if (!m_hasPlayer) return;
  m_hasPlayer = false;
  ++m_version;
}

}  // namespace game
