#pragma once
// The poses a character is asked to take. Commanders play all of them; a girl answers Idle and
// Win (her dance) only.
#include <cstdint>

namespace game {

enum class AnimationType : std::int32_t {
  Idle = 0,
  Attack = 1,
  Win = 2,
  Dead = 3,
  None = 4,
  Run = 5,
  Give = 6,
  Cry = 7,
};

}  // namespace game
