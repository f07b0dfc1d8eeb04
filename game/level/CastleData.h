#pragma once
// An enemy castle: a stack of floors, index 0 at the bottom. A level file
// writes it compactly as cells (`data`, with `doorLockeds`) or in full as
// `floors`; InitData expands the cells once after reading.
//
// Cells are read from the last to the first, three to a floor, so the file
// lists floors from the top down and each floor's cells left to right; a
// short top floor keeps its cells in the highest slots (one cell: slot 5).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/level/FloorData.h"

namespace game {

// What is wrong with a castle's cells, for the loader's error message.
struct CastleProblem {
  enum class Field { Data, DoorLockeds };
  Field field = Field::Data;
  std::size_t index = 0;  // into data or doorLockeds
  std::string why;
};

struct CastleData {
  std::vector<std::string> data;          // cells as written in the file
  std::vector<std::int32_t> doorLockeds;  // floors (from the ground, 0 up) that start locked
  int cell = 3;                           // cells per floor; only feeds FloorCount
  std::vector<FloorData> floors;          // index 0 is the ground floor

  // Number of cells / cell, rounded down (a short top floor is not counted).
  int FloorCount() const;

  // Replaces floors with the floors built from the cells, when there are
  // cells; otherwise keeps floors as read. Returns false (floors untouched)
  // when a cell is malformed or a doorLockeds entry names no floor.
  bool InitData(CastleProblem* problem = nullptr);
  // A new floor list from the cells. Malformed cells count as empty slots and
  // out-of-range locks are skipped; loaders check with BuildFloors first.
  std::vector<FloorData> GetFloors() const;
  bool BuildFloors(std::vector<FloorData>& out, CastleProblem* problem = nullptr) const;

  void SetFloors(std::vector<FloorData> list) { floors = std::move(list); }
  void AddFloor(FloorData floor) { floors.push_back(std::move(floor)); }

  // Records over all floors, of any type.
  int GetSoulCount() const;
  // Shuffles floors in place (Vorn::Shuffle), then returns the first empty
  // record of the first floor that has one, or null. Pointers to records stay
  // valid: a shuffle moves whole floors, not their records.
  SoulData* GetSoulDataEmpty();
  // Every floor's records in floor order: the records themselves, not copies.
  std::vector<SoulData*> GetSouls();
  std::vector<const SoulData*> GetSouls() const;

  // A deep copy, cells included; cell goes back to 3.
  CastleData Clone() const;
};

}  // namespace game
