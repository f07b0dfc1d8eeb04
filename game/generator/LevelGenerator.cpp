/*
 * Draws levels at random along two paths. One walks an authored level and changes its powers and
 * template ids in place. The other draws the player's power, lays out castles of empty records,
 * decides how many souls of each type will fill them, shuffles those souls, gives them powers
 * against a running estimate and copies them into the records. Both take their id ranges from one
 * table, bounded by Counts(). Adding, dropping or reordering a draw shifts the results that follow
 * it in a seeded run.
 */
#include "game/generator/LevelGenerator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "game/framework/Vorn.h"

namespace game {
namespace {

using SoulType = SoulData::SoulType;
using OperationType = SoulData::OperationType;

// mapLevel + 10 must not overflow; no real level number comes near this.
constexpr int kMaxMapLevel = INT_MAX - 11;

// The running power estimate is kept in 64 bits and held inside the int
// range, so long chains of multiplications saturate instead of overflowing.
long long Bounded(long long v) { return std::clamp<long long>(v, INT_MIN, INT_MAX); }

// Drops the fraction so that powers stay whole: a stat of 7 at r = 1.5 gives 10.5 and becomes 10.
float ScaledStat(float r, float stat) { return std::trunc(r * stat); }

// How each type draws its template id and, for a new soul, its operation: one
// row per type that has templates. Ids run from `first` to the array length
// plus `lastFromCount`; re-rolling never picks shield 0.
struct TemplateDraw {
  SoulType type;
  // Names the array length that bounds the ids; it is applied to the counts read during the call,
  // so the table itself can stay constant.
  int TemplateCounts::*count;
  int lastFromCount;
  int rerollFirst;
  int freshFirst;
  bool fresh;                // new levels place this type through CreateSoulDataEmpty
  OperationType twoInThree;  // a new soul's operation, None: keep the default
  OperationType oneInThree;
};

constexpr TemplateDraw kDraws[] = {
    {SoulType::Commander, &TemplateCounts::Monsters, 0, 1, 1, true, OperationType::None,
     OperationType::None},
    {SoulType::Boss, &TemplateCounts::Monsters, 0, 1, 1, false, OperationType::None,
     OperationType::None},
    {SoulType::Weapon, &TemplateCounts::WeaponInfos, -1, 1, 1, true, OperationType::None,
     OperationType::None},
    {SoulType::Trap, &TemplateCounts::Traps, -1, 0, 0, true, OperationType::Subtraction,
     OperationType::Division},
    {SoulType::Shield, &TemplateCounts::Shields, -1, 1, 0, true, OperationType::Summation,
     OperationType::Multiplication},
};

// Null is a normal result: GenerateNormal then leaves the soul untouched, and CreateSoulDataEmpty
// draws no id for it.
const TemplateDraw* DrawOf(SoulType type) {
  for (const TemplateDraw& d : kDraws)
    if (d.type == type) return &d;
  return nullptr;  // None, Player, Chest, Girl, Key keep everything
}

}  // namespace

int LevelGenerator::RandomRange(int min, int max) { return Vorn::Vorn::RandomRange(min, max); }

int LevelGenerator::GetPlayStat(int mapLevel) {
  mapLevel = std::min(mapLevel, kMaxMapLevel);
  return RandomRange(mapLevel, mapLevel + 10);
}

// The division drops the remainder: level 59 gives 59 / 20 = 2, so one or two castles, and level
// 60 allows a third.
int LevelGenerator::GetCastleCompetitorCount(int mapLevel) { return RandomRange(1, mapLevel / 20); }

// Weapons and shields together take at most 25 to 30 percent of the slots. With 12 slots the
// product lies between 3 and 3.6, so the count is drawn from 0 to 3.
int LevelGenerator::GetEquipCount(int maxSlot) {
  float f = Vorn::Vorn::RandomRange(0.25f, 0.3f);
  return RandomRange(0, TruncToInt(f * static_cast<float>(maxSlot)));
}

int LevelGenerator::GetTrapCount(int n) {
  float f = Vorn::Vorn::RandomRange(0.25f, 0.3f);
  return RandomRange(0, TruncToInt(f * static_cast<float>(n)));
}

int LevelGenerator::GetWeaponCount(int equipCount) { return RandomRange(0, equipCount); }

int LevelGenerator::GetTrapAndCommanderCount(int mapLevel, int soulCount) {
  return RandomRange(mapLevel <= 30 ? 2 : 5, soulCount);
}

// Counts records of any type, empty ones included, so for newly created castles this is the number
// of slots to fill.
int LevelGenerator::GetSoulCount(const std::vector<CastleData>& castles) {
  int n = 0;
  for (const CastleData& c : castles) n += c.GetSoulCount();
  return n;
}

LevelData& LevelGenerator::GenerateNormal(LevelData& levelData) const {
  const TemplateCounts counts = Counts();
  float r = Vorn::Vorn::RandomRange(1.0f, 3.0f);
  levelData.PlayerStat = TruncToInt(r * static_cast<float>(levelData.PlayerStat));
  levelData.WeaponStat = TruncToInt(r * static_cast<float>(levelData.WeaponStat));
  for (CastleData& castle : levelData.Castles) {
    for (SoulData* soul : castle.GetSouls()) {
      // A soul without a table row uses up no draw, so its stat and id stay as authored.
      const TemplateDraw* draw = DrawOf(soul->type);
      if (!draw) continue;
      // The stat is scaled whatever the operation, so a multiplier of 2 at r = 2.5 becomes 5; the
      // operation itself is kept.
      soul->stat = ScaledStat(r, soul->stat);
      soul->SouldId = RandomRange(draw->rerollFirst, counts.*draw->count + draw->lastFromCount);
    }
  }
  return levelData;
}

// The player's power is drawn first because GenerateSoul measures the souls against it; the
// castles must already hold their empty records by then, since their number decides how many souls
// are made.
LevelData LevelGenerator::GenerateNormal(int mapLevel) const {
  int playerStat = GetPlayStat(mapLevel);
  int castleCount = GetCastleCompetitorCount(mapLevel);
  std::vector<CastleData> castles = CreateCastles(castleCount);
  GenerateSoul(castles, playerStat);
  return CreateLevelData(std::move(castles), playerStat);
}

std::vector<CastleData> LevelGenerator::CreateCastles(int castleCount) const {
  std::vector<CastleData> castles;
  castles.reserve(static_cast<std::size_t>(std::max(castleCount, 0)));
  for (int i = 0; i < castleCount; ++i) {
    CastleData castle;
    // Drawn for the last castle too, although the next draw replaces it; leaving it out there
    // would shift the later draws of a seeded level.
    int floorCount = RandomRange(1, 4);
    // The last castle is always a tall one.
    if (i == castleCount - 1) floorCount = RandomRange(3, 4);
    castle.SetFloors(CreateFloors(floorCount));
    castles.push_back(std::move(castle));
  }
  return castles;
}

std::vector<FloorData> LevelGenerator::CreateFloors(int floorCount) {
  std::vector<FloorData> floors;
  floors.reserve(static_cast<std::size_t>(std::max(floorCount, 0)));
  for (int i = 0; i < floorCount; ++i) {
    FloorData floor;
    floor.souls = CreateSoulData(RandomRange(1, 3));
    floors.push_back(std::move(floor));
  }
  return floors;
}

// Makes None records that GetSoulDataEmpty can find later. The slot number given here is final, as
// FillSoulData does not overwrite it.
std::vector<SoulData> LevelGenerator::CreateSoulData(int n) {
  std::vector<SoulData> souls;
  souls.reserve(static_cast<std::size_t>(std::max(n, 0)));
  // The highest slots: one soul stands in 5, two in 4 and 5, three in 3..5.
  for (int i = 0; i < n; ++i) souls.emplace_back(SoulType::None, -1, 0, 6 - n + i);
  return souls;
}

std::vector<SoulData> LevelGenerator::CreateSoulDataEmpty(int count, SoulType type) const {
  engine::Log::Info("CreateSoulDataEmpty: " + std::string(ToString(type)) + " - " +
                    std::to_string(count));
  const TemplateCounts counts = Counts();
  const TemplateDraw* fresh = DrawOf(type);
  // Boss has a row for re-rolling but is not marked fresh, so it is treated here like a type
  // without templates.
  const TemplateDraw* draw = fresh && fresh->fresh ? fresh : nullptr;
  std::vector<SoulData> souls;
  souls.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    SoulData soul(type, -1, 0, -1);
    if (draw) {
      soul.SouldId = RandomRange(draw->freshFirst, counts.*draw->count + draw->lastFromCount);
      // For a trap, 0 and 1 give Subtraction and 2 gives Division. Types with None in the row skip
      // this draw.
      if (draw->twoInThree != OperationType::None)
        soul.operation = RandomRange(0, 2) < 2 ? draw->twoInThree : draw->oneInThree;
    }
    souls.push_back(soul);
  }
  return souls;
}

// The four counts add up to maxSlot, so there is one soul for each record. With 12 slots, 3
// equipment, 2 traps and 1 weapon, the rest is 2 shields and 7 commanders.
void LevelGenerator::GenerateSoul(std::vector<CastleData>& castles, int playerStat) const {
  int maxSlot = GetSoulCount(castles);
  int equip = GetEquipCount(maxSlot);
  int trap = GetTrapCount(maxSlot - equip);
  int weapon = GetWeaponCount(equip);
  int shield = equip - weapon;
  int commander = maxSlot - equip - trap;

  std::vector<SoulData> list;
  list.reserve(static_cast<std::size_t>(std::max(maxSlot, 0)));
  for (auto [count, type] :
       {std::pair{commander, SoulType::Commander}, std::pair{trap, SoulType::Trap},
        std::pair{weapon, SoulType::Weapon}, std::pair{shield, SoulType::Shield}}) {
    std::vector<SoulData> part = CreateSoulDataEmpty(count, type);
    list.insert(list.end(), part.begin(), part.end());
  }
  // endsWell reads list.back(), which needs at least one soul.
  if (list.empty()) return;

  // The last soul met must be a fight or a trap, never a free pick-up.
  auto endsWell = [&list] {
    SoulType last = list.back().type;
    return last == SoulType::Commander || last == SoulType::Trap;
  };
  bool possible = std::any_of(list.begin(), list.end(), [](const SoulData& s) {
    return s.type == SoulType::Commander || s.type == SoulType::Trap;
  });
  // Shuffles at least once, then again until the end fits. Without the check on possible, a list
  // of weapons and shields alone would loop forever.
  do {
    Vorn::Vorn::Shuffle(list);
  } while (possible && !endsWell());

  // Powers depend on the list order, so they are set after the shuffle and before FillSoulData
  // empties the list.
  GenerateStat(list, playerStat);
  for (CastleData& castle : castles) FillSoulData(castle, list);
}

// Walks the list while tracking the player's estimated power, and draws most values up to the
// lower of that power and a cap. From 20, a commander of 15 raises the power to 35 and the cap to
// 40, so the next limit is 35; a shield adding 10 then makes 45, with the cap at 60.
void LevelGenerator::GenerateStat(std::vector<SoulData>& souls, int playerStat) {
  long long power = playerStat;
  long long cap = playerStat;
  for (SoulData& soul : souls) {
    int limit = static_cast<int>(std::min({power, cap, static_cast<long long>(INT_MAX - 1)}));
    bool item = soul.type == SoulType::Weapon || soul.type == SoulType::Shield;
    int v = 0;
    if (soul.type == SoulType::Commander) {
      v = RandomRange(1, limit);
      power += v;
    } else if (item && soul.operation == OperationType::Multiplication) {
      // A factor, not a power, so the limit plays no part here or in the division below.
      v = RandomRange(2, 3);
      power *= v;
    } else if (item && soul.operation == OperationType::Summation) {
      v = RandomRange(1, limit);
      power += v;
    } else if (soul.type == SoulType::Trap && soul.operation == OperationType::Division) {
      v = RandomRange(2, 3);
      power /= v;
    } else if (soul.type == SoulType::Trap && soul.operation == OperationType::Subtraction) {
      v = RandomRange(1, limit);
      power -= v;
    } else {
      // A soul that fits no branch keeps its stat and leaves the power alone, but still raises the
      // cap.
      cap = std::min(cap + 20, 300LL);
      continue;
    }
    soul.stat = static_cast<float>(v);
    power = Bounded(power);
    // Grows by 20 a soul up to 300. A player starting at 500 has a first limit of 500, and the cap
    // then falls to 300.
    cap = std::min(cap + 20, 300LL);
  }
}

void LevelGenerator::FillSoulData(CastleData& castle, std::vector<SoulData>& souls) {
  std::size_t used = 0;
  while (used < souls.size()) {
    // Each call reshuffles the castle's floors, so successive souls land on random floors; the
    // last call, which finds nothing, shuffles them as well.
    SoulData* place = castle.GetSoulDataEmpty();
    if (!place) break;
    const SoulData& next = souls[used++];
    // Writing the type takes the record out of the next search for an empty one. PositionIndex is
    // left alone, so the soul stands in the slot the record was made for.
    place->type = next.type;
    place->stat = next.stat;
    place->operation = next.operation;
    place->SouldId = next.SouldId;
  }
  // Removed in one go after the loop, because next refers into this vector while the castle is
  // being filled.
  souls.erase(souls.begin(), souls.begin() + static_cast<std::ptrdiff_t>(used));
}

LevelData LevelGenerator::CreateLevelData(std::vector<CastleData> castles, int playerStat) {
  LevelData level;
  level.Quest = QuestId::KillAllEnermy;
  level.WeaponStat = RandomRange(5, 20);
  level.PlayerStat = playerStat;
  level.Castles = std::move(castles);
  return level;
}

}  // namespace game
