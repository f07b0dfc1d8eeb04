#pragma once
// How the power labels read this run: the palette (the usual red for enemies and green for the
// player's side, or a pair colour-blind eyes tell apart: the red-green pair is the one the most
// common colour blindness confuses) and the player's power as his label shows it, which every
// enemy's shape is decided by (a skull for one who beats him now, a sword for one he beats).
// One per world (Instance), on the battlefield's managers; the settings switch the palette and
// store it. Labels compare Version() each frame and redraw only when it moved.
#include <cstdint>
#include <string_view>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"

namespace game {

class LabelLook : public engine::Behaviour {
  BX_BEHAVIOUR(LabelLook)
 public:
  static constexpr engine::InstanceOf<LabelLook> Instance{};
  // 1: the colour-blind-safe palette; absent or 0: the usual one.
  static constexpr std::string_view SafePaletteKey = "SafeSoulColours";

  bool SafePalette() const { return m_safe; }
  // Switches the palette for every label at once and stores the choice.
  void SetSafePalette(bool safe);
  void SwitchSafePalette() { SetSafePalette(!m_safe); }

  // The number the player's label shows (set by that label); none before a level's player.
  bool HasPlayerPower() const { return m_hasPlayer; }
  float PlayerPower() const { return m_playerPower; }
  void SetPlayerPower(float power);
  void ForgetPlayer();

  std::uint32_t Version() const { return m_version; }

  void Awake() override;

 private:
  bool m_safe = false;
  bool m_hasPlayer = false;
  float m_playerPower = 0;
  std::uint32_t m_version = 1;
};

}  // namespace game
