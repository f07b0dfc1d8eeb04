/*
 * Parses cells into soul records, where an empty cell succeeds without adding one, and finds the
 * first None record; the const lookup reuses the mutable one, which changes nothing.
 */
#include "game/level/FloorData.h"

namespace game {

bool FloorData::AddSoul(std::string_view data, int positionIndex, std::string* why) {
  SoulData soul;
  if (!SoulData::TryParseCell(data, soul, why)) return false;
  if (soul.type != SoulData::SoulType::None) {
    soul.PositionIndex = positionIndex;
    souls.push_back(soul);
  }
  return true;
}

SoulData* FloorData::GetSoulDataEmpty() {
  for (SoulData& s : souls)
    if (s.type == SoulData::SoulType::None) return &s;
  return nullptr;
}

const SoulData* FloorData::GetSoulDataEmpty() const {
  return const_cast<FloorData*>(this)->GetSoulDataEmpty();
}

}  // namespace game
