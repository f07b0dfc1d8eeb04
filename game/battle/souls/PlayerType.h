#pragma once
// The side of a soul, floor or castle. The floor gives each soul its side when it spawns it.
#include <cstdint>

namespace game {

enum class PlayerType : std::int32_t {
  Player = 0,      // the player's commander
  Ally = 1,        // given to nobody
  Competitor = 2,  // enemy commanders and bosses
  Weapon = 3,      // weapons and shields
  None = 4,        // not initialised, or reset
  Chest = 5,
  Trap = 6,
  Girl = 7,
  Key = 8,
};

}  // namespace game
