#include "game/solver/EncounterModel.h"

#include <algorithm>
#include <bit>

#include "game/rules/PowerRules.h"
#include "game/rules/QuestRules.h"
#include "game/rules/SoulRules.h"

namespace game {

using Type = SoulData::SoulType;

int SoulSet::CountIn(const SoulSet& o) const {
  int n = 0;
  for (int w = 0; w < kWords; ++w)
    n += std::popcount(bits[static_cast<std::size_t>(w)] & o.bits[static_cast<std::size_t>(w)]);
  return n;
}

namespace {

std::uint64_t FloorBit(int floor) { return std::uint64_t{1} << floor; }

}  // namespace

EncounterModel::EncounterModel(const LevelData& level, Options options)
    : m_quest(level.Quest), m_castlesAhead(std::max(options.castlesAhead, 0)) {
  m_startPower = static_cast<float>(level.PlayerStat);
  if (options.takeWeaponOffer && level.WeaponStat > 0)
    m_startPower = m_startPower + static_cast<float>(level.WeaponStat);

  for (std::size_t ci = 0; ci < level.Castles.size(); ++ci) {
    const CastleData& cd = level.Castles[ci];
    Castle castle;
    castle.firstFloor = static_cast<int>(m_floors.size());
    castle.floorCount = static_cast<int>(cd.floors.size());
    for (std::size_t fi = 0; fi < cd.floors.size(); ++fi) {
      const FloorData& fd = cd.floors[fi];
      const int floorId = static_cast<int>(m_floors.size());
      if (floorId >= kMaxFloors) {
        m_problem = "more than " + std::to_string(kMaxFloors) + " floors";
        return;
      }
      Floor floor;
      floor.castle = static_cast<int>(ci);
      floor.index = static_cast<int>(fi);
      // The walls (and the collider with them) follow the last fighter
      // spawned: a boss hides them, a commander after it shows them again.
      bool collider = true;
      std::vector<std::pair<int, int>> placed;  // (PositionIndex, soul)
      for (const SoulData& rec : fd.souls) {
        if (!Spawns(rec.type)) continue;
        if (static_cast<int>(m_souls.size()) >= kMaxSouls) {
          m_problem = "more than " + std::to_string(kMaxSouls) + " souls";
          return;
        }
        if (IsFighter(rec.type)) collider = EncounterOf(rec.type) != Encounter::BossDuel;
        const int id = static_cast<int>(m_souls.size());
        m_souls.push_back(Soul{rec.type, rec.stat, rec.operation, floorId});
        placed.emplace_back(rec.PositionIndex, id);
        castle.souls.Set(id);
        if (HoldsCastle(rec.type)) castle.nonBoss.Set(id);
        if (EncounterOf(rec.type) == Encounter::BossDuel) castle.bosses.Set(id);
        if (CountsForQuest(m_quest, rec.type)) castle.quest.Set(id);
      }
      // The floor sorts its souls by slot; records in the same slot keep
      // their order here.
      std::stable_sort(placed.begin(), placed.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& p : placed) floor.souls.push_back(p.second);
      if (fd.isDoorLocked) m_lockedAtStart |= FloorBit(floorId);
      if (!collider) m_closedAtStart |= FloorBit(floorId);
      m_floors.push_back(std::move(floor));
    }
    m_castles.push_back(castle);
  }
}

PlayState EncounterModel::Start() const {
  PlayState s;
  for (const Castle& c : m_castles) {
    for (int w = 0; w < SoulSet::kWords; ++w)
      s.alive.bits[static_cast<std::size_t>(w)] |= c.souls.bits[static_cast<std::size_t>(w)];
  }
  s.locked = m_lockedAtStart;
  s.closed = m_closedAtStart;
  s.power = m_startPower;
  // Play starts with the same look at the first castle as after any
  // encounter: a boss alone there is fought at once.
  if (KnownQuest(m_quest)) MoveOn(s, -1);
  return s;
}

int EncounterModel::FirstLiving(const PlayState& s, int floor) const {
  for (int id : m_floors[static_cast<std::size_t>(floor)].souls)
    if (s.alive.Has(id)) return id;
  return -1;
}

void EncounterModel::LegalDrops(const PlayState& s, std::vector<int>& floors) const {
  floors.clear();
  if (s.outcome != Outcome::Playing || m_castles.empty()) return;
  const int n = CastleCount();
  // The camera rests on the target, or on the last castle once all are taken.
  const int camera = std::min(s.target, n - 1);
  const int lo = std::max(camera - 1, 0);
  const int hi = std::min(camera + m_castlesAhead, n - 1);
  for (int c = lo; c <= hi; ++c) {
    const Castle& castle = m_castles[static_cast<std::size_t>(c)];
    for (int f = castle.firstFloor; f < castle.firstFloor + castle.floorCount; ++f) {
      if ((s.locked | s.closed) & FloorBit(f)) continue;
      int first = FirstLiving(s, f);
      if (first < 0 || m_souls[static_cast<std::size_t>(first)].type == Type::Player) continue;
      floors.push_back(f);
    }
  }
}

std::vector<Drop> EncounterModel::LegalDrops(const PlayState& s) const {
  std::vector<int> floors;
  LegalDrops(s, floors);
  std::vector<Drop> out;
  out.reserve(floors.size());
  for (int f : floors) out.push_back(DropAt(f));
  return out;
}

int EncounterModel::FloorIndex(const Drop& drop) const {
  if (drop.castle < 0 || drop.castle >= CastleCount()) return -1;
  const Castle& c = m_castles[static_cast<std::size_t>(drop.castle)];
  if (drop.floor < 0 || drop.floor >= c.floorCount) return -1;
  return c.firstFloor + drop.floor;
}

Drop EncounterModel::DropAt(int floor) const {
  const Floor& f = m_floors[static_cast<std::size_t>(floor)];
  return Drop{f.castle, f.index};
}

void EncounterModel::DropOn(PlayState& s, int floor) const {
  const int soul = FirstLiving(s, floor);
  if (soul < 0) return;  // an empty floor: he only moves there
  Meet(s, soul, floor);
}

bool EncounterModel::DropOn(PlayState& s, const Drop& drop) const {
  const int floor = FloorIndex(drop);
  if (floor < 0) return false;
  std::vector<int> legal;
  LegalDrops(s, legal);
  if (std::find(legal.begin(), legal.end(), floor) == legal.end()) return false;
  DropOn(s, floor);
  return true;
}

bool EncounterModel::QuestMet(const PlayState& s) const {
  int left = 0;
  for (int c = s.target; c < CastleCount(); ++c)
    left += s.alive.CountIn(m_castles[static_cast<std::size_t>(c)].quest);
  return game::QuestMet(m_quest, left);
}

void EncounterModel::UnlockFirst(PlayState& s) const {
  // The key flies to the first locked floor of the enemy castles, castle by
  // castle from the ground up. With none locked it is only used up.
  for (int c = s.target; c < CastleCount(); ++c) {
    const Castle& castle = m_castles[static_cast<std::size_t>(c)];
    for (int f = castle.firstFloor; f < castle.firstFloor + castle.floorCount; ++f) {
      if (s.locked & FloorBit(f)) {
        s.locked &= ~FloorBit(f);
        return;
      }
    }
  }
}

void EncounterModel::Meet(PlayState& s, int soul, int playerFloor) const {
  const Soul& who = m_souls[static_cast<std::size_t>(soul)];
  bool dies = true;  // the soul met is used up
  switch (EncounterOf(who.type)) {
    case Encounter::BossDuel:
      // The boss fight opens the floor the player stands on. The gameplay
      // screen comes back after a fight that does not end the level, so
      // dragging goes on.
      if (playerFloor >= 0) s.closed |= FloorBit(playerFloor);
      [[fallthrough]];
    case Encounter::Duel:
      switch (ResolveDuel(s.power, who.stat)) {
        case DuelResult::PlayerDies:
          PlayerDied(s);
          return;
        case DuelResult::BothStand:
          dies = false;  // the victim's damage check still runs
          break;
        case DuelResult::EnemyDies:
          break;
      }
      break;
    case Encounter::Item:
      s.power = ApplyWeapon(s.power, who.operation, who.stat);
      break;
    case Encounter::Trap:
      if (!ApplyTrap(s.power, who.operation, who.stat)) {
        PlayerDied(s);
        return;
      }
      break;
    case Encounter::Key:
      UnlockFirst(s);
      break;
    case Encounter::Pickup:
      break;
    case Encounter::Nothing:
      return;  // meeting the player himself starts nothing
  }
  if (dies) s.alive.Clear(soul);
  AfterEncounter(s, playerFloor);
}

void EncounterModel::PlayerDied(PlayState& s) const {
  // A death is a loss, even when the quest was already met (its last souls
  // left with a handed-over castle) and a quest check would run first: a
  // level is never proved winnable by the player dying.
  s.outcome = Outcome::Lost;
}

void EncounterModel::AfterEncounter(PlayState& s, int playerFloor) const {
  // A level with an unknown quest never gets past this check: no chain and
  // no hand-over either.
  if (!KnownQuest(m_quest)) return;
  for (;;) {
    if (QuestMet(s)) {
      s.outcome = Outcome::Won;
      return;
    }
    // A chest or girl next in line on the player's floor is taken at once.
    if (playerFloor >= 0) {
      const int next = FirstLiving(s, playerFloor);
      if (next >= 0) {
        if (EncounterOf(m_souls[static_cast<std::size_t>(next)].type) == Encounter::Pickup) {
          s.alive.Clear(next);
          continue;
        }
      }
    }
    break;
  }
  MoveOn(s, playerFloor);
}

// A boss is fought once nothing else is left in his castle while it is the
// target, wherever it stands: when the last of the rest goes, or when the
// camera arrives at a castle that holds him alone. A castle with a living
// boss is never handed over; one with nothing left is, and the camera moves
// on to the next.
void EncounterModel::MoveOn(PlayState& s, int playerFloor) const {
  const int n = CastleCount();
  if (s.target >= n) return;
  if (FightLoneBoss(s, s.target, playerFloor)) return;
  if (s.alive.Intersects(m_castles[static_cast<std::size_t>(s.target)].nonBoss)) return;
  ++s.target;
  if (s.target >= n) return;
  FightLoneBoss(s, s.target, playerFloor);
}

bool EncounterModel::FightLoneBoss(PlayState& s, int castle, int playerFloor) const {
  const Castle& c = m_castles[static_cast<std::size_t>(castle)];
  if (s.alive.Intersects(c.nonBoss) || !s.alive.Intersects(c.bosses)) return false;
  for (int f = c.firstFloor; f < c.firstFloor + c.floorCount; ++f) {
    for (int id : m_floors[static_cast<std::size_t>(f)].souls) {
      if (s.alive.Has(id) &&
          EncounterOf(m_souls[static_cast<std::size_t>(id)].type) == Encounter::BossDuel) {
        Meet(s, id, playerFloor);
        return true;
      }
    }
  }
  return false;
}

}  // namespace game
