/*
 * Turns a castle's text cells into floors and gives access to the soul records in them. Strict and
 * lenient expansion share one walk, so they agree on which cell belongs to which floor and slot.
 * InitData stores the strict result in floors, which the counting and searching methods then read;
 * they never look at the cells.
 */
#include "game/level/CastleData.h"

#include "game/framework/Vorn.h"

namespace game {

int CastleData::FloorCount() const { return cell > 0 ? static_cast<int>(data.size()) / cell : 0; }

namespace {

// The cell walk shared by the checked and the lenient expansion. Strict stops
// at the first problem; lenient treats a malformed cell as an empty slot and
// skips a lock that names no floor.
bool Expand(const CastleData& castle, bool strict, std::vector<FloorData>& out,
            CastleProblem* problem) {
  const std::vector<std::string>& data = castle.data;
  std::vector<FloorData> list(1);
  int slot = 5;
  std::string why;
  // With four cells, indexes 3, 2 and 1 go to slots 5, 4 and 3 of the ground floor, and index 0 to
  // slot 5 of the floor above.
  for (std::size_t i = data.size(); i-- > 0;) {
    if (!list.back().AddSoul(data[i], slot, &why) && strict) {
      if (problem) *problem = {CastleProblem::Field::Data, i, "cell \"" + data[i] + "\": " + why};
      return false;
    }
    // The slot is used even by an empty cell.
    if (--slot < 3) {
      slot = 5;
      // No floor is opened after the last cell read; otherwise six cells would make three floors,
      // the top one empty.
      if (i != 0) list.emplace_back();
    }
  }
  for (std::size_t k = 0; k < castle.doorLockeds.size(); ++k) {
    std::int32_t d = castle.doorLockeds[k];
    if (d >= 0 && static_cast<std::size_t>(d) < list.size()) {
      list[static_cast<std::size_t>(d)].isDoorLocked = true;
    } else if (strict) {
      if (problem) {
        *problem = {CastleProblem::Field::DoorLockeds, k,
                    "floor " + std::to_string(d) + " does not exist (the cells make " +
                        std::to_string(list.size()) + (list.size() == 1 ? " floor)" : " floors)")};
      }
      return false;
    }
  }
  // Written only on success, so a strict failure leaves the caller's list as it was.
  out = std::move(list);
  return true;
}

}  // namespace

bool CastleData::BuildFloors(std::vector<FloorData>& out, CastleProblem* problem) const {
  return Expand(*this, true, out, problem);
}

std::vector<FloorData> CastleData::GetFloors() const {
  std::vector<FloorData> list;
  Expand(*this, false, list, nullptr);
  return list;
}

bool CastleData::InitData(CastleProblem* problem) {
  // Expand makes one empty floor even from no cells, which would replace the floors read from the
  // file.
  if (data.empty()) return true;
  std::vector<FloorData> built;
  if (!BuildFloors(built, problem)) return false;
  floors = std::move(built);
  return true;
}

int CastleData::GetSoulCount() const {
  int n = 0;
  for (const FloorData& f : floors) n += static_cast<int>(f.souls.size());
  return n;
}

SoulData* CastleData::GetSoulDataEmpty() {
  Vorn::Vorn::Shuffle(floors);
  for (FloorData& f : floors)
    if (SoulData* s = f.GetSoulDataEmpty()) return s;
  return nullptr;
}

// The pointers lead into the floors' own vectors, so adding souls or replacing floors can leave
// them dangling.
std::vector<SoulData*> CastleData::GetSouls() {
  std::vector<SoulData*> out;
  out.reserve(static_cast<std::size_t>(GetSoulCount()));
  for (FloorData& f : floors)
    for (SoulData& s : f.souls) out.push_back(&s);
  return out;
}

std::vector<const SoulData*> CastleData::GetSouls() const {
  std::vector<const SoulData*> out;
  out.reserve(static_cast<std::size_t>(GetSoulCount()));
  for (const FloorData& f : floors)
    for (const SoulData& s : f.souls) out.push_back(&s);
  return out;
}

CastleData CastleData::Clone() const {
  CastleData c;
  c.data = data;
  c.doorLockeds = doorLockeds;
  c.floors = floors;
  return c;
}

}  // namespace game
