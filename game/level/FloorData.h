#pragma once
// One floor of a castle: its souls and whether its door starts locked.
#include <string>
#include <string_view>
#include <vector>

#include "game/level/SoulData.h"

namespace game {

struct FloorData {
  bool isDoorLocked = false;  // only a key opens it
  // Order does not matter: the floor sorts what it spawns by PositionIndex.
  std::vector<SoulData> souls;

  void AddSoul(SoulData soul) { souls.push_back(soul); }
  // Parses a cell and appends it in slot positionIndex unless it is empty.
  // Returns false (and says why) for a malformed cell, which adds nothing.
  bool AddSoul(std::string_view data, int positionIndex, std::string* why = nullptr);
  // The first empty (None) record, or null.
  SoulData* GetSoulDataEmpty();
  const SoulData* GetSoulDataEmpty() const;

  FloorData Clone() const { return *this; }
};

}  // namespace game
