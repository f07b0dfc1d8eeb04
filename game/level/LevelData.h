#pragma once
// A level: the player's starting power, the weapon offered before play, the
// goal, and the enemy castles in the order the player meets them (index 0
// stands next to the player's tower).
//
// The catalogue keeps its records unchanged; every play and every re-roll
// works on a Clone(), which shares nothing with the original.
#include <cstdint>
#include <vector>

#include "game/level/CastleData.h"
#include "game/level/Quest.h"

namespace game {

struct LevelData {
  std::vector<CastleData> Castles;
  std::int32_t PlayerStat = 0;
  std::int32_t WeaponStat = 0;  // 0 or less: no choose-weapon offer
  std::int32_t Quest = 0;       // QuestId

  int CastleCount() const { return static_cast<int>(Castles.size()); }

  // Expands every castle's cells. Returns false at the first castle whose
  // cells are broken (its index in *castleIndex, the details in *problem).
  bool Init(CastleProblem* problem = nullptr, std::size_t* castleIndex = nullptr);

  LevelData Clone() const;
  // Clone with PlayerStat and WeaponStat scaled by muti (32-bit float
  // product, truncated toward zero); the castles are copied unscaled.
  LevelData Clone(float muti) const;
};

// Float to int, truncating toward zero; saturates outside the int range and
// gives 0 for NaN instead of the undefined conversion.
std::int32_t TruncToInt(float value);

}  // namespace game
