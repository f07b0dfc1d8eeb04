/*
 * Runs the expansion of a level's castles, copies levels, and turns floats into ints for the
 * scaled copy. Clone() copies field by field and the scaled overload builds on it, so a new
 * LevelData field reaches both only once it is added to Clone().
 */
#include "game/level/LevelData.h"

#include <cmath>
#include <limits>

namespace game {

bool LevelData::Init(CastleProblem* problem, std::size_t* castleIndex) {
  for (std::size_t i = 0; i < Castles.size(); ++i) {
    if (!Castles[i].InitData(problem)) {
      if (castleIndex) *castleIndex = i;
      return false;
    }
  }
  return true;
}

LevelData LevelData::Clone() const {
  LevelData l;
  l.PlayerStat = PlayerStat;
  l.WeaponStat = WeaponStat;
  l.Quest = Quest;
  l.Castles.reserve(Castles.size());
  for (const CastleData& c : Castles) l.Castles.push_back(c.Clone());
  return l;
}

LevelData LevelData::Clone(float muti) const {
  LevelData l = Clone();
  // With muti 1.5 a PlayerStat of 25 becomes 37.5 and is stored as 37.
  l.PlayerStat = TruncToInt(muti * static_cast<float>(PlayerStat));
  l.WeaponStat = TruncToInt(muti * static_cast<float>(WeaponStat));
  return l;
}

std::int32_t TruncToInt(float value) {
  if (std::isnan(value)) return 0;
  // 2^31 is exact in float; anything at or past it does not fit.
  constexpr float kBound = 2147483648.0f;
  // The bound is one past the largest int, so equality must saturate too.
  if (value >= kBound) return std::numeric_limits<std::int32_t>::max();
  if (value <= -kBound) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

}  // namespace game
