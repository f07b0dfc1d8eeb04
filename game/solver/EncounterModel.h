#pragma once
// The encounter rules of a level without a scene, on a LevelData: what a
// drop meets, who wins a duel, what weapons, shields, traps and keys do, how
// chests and girls on the player's floor chain, when a castle is handed
// over, the boss fight when the camera reaches a castle with a boss, and the
// quest check that follows every encounter.
//
// Drops are taken one at a time, each after the last encounter has played
// out: the model does not race the game's short waits.
//
// Which floors take a drop: the drag input accepts any floor under the
// finger with an enabled collider and no lock shown. The camera rests
// between the target castle and its left neighbour, so those two castles are
// on screen; the next enemy castle stands a full castle further right and is
// out of view (castlesAhead widens this for a wider camera). Once every
// castle is handed over the camera stays on the last one. A floor's collider
// is off when the last commander or boss spawned on it (in record order) was
// a boss, and after the player fought a boss from it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/level/LevelData.h"

namespace game {

// A set of souls by index; levels hold at most kMaxSouls.
struct SoulSet {
  static constexpr int kWords = 2;
  std::array<std::uint64_t, kWords> bits{};

  void Set(int i) { bits[static_cast<std::size_t>(i >> 6)] |= std::uint64_t{1} << (i & 63); }
  void Clear(int i) { bits[static_cast<std::size_t>(i >> 6)] &= ~(std::uint64_t{1} << (i & 63)); }
  bool Has(int i) const { return (bits[static_cast<std::size_t>(i >> 6)] >> (i & 63)) & 1; }
  bool Intersects(const SoulSet& o) const {
    for (int w = 0; w < kWords; ++w)
      if (bits[static_cast<std::size_t>(w)] & o.bits[static_cast<std::size_t>(w)]) return true;
    return false;
  }
  int CountIn(const SoulSet& o) const;
  bool operator==(const SoulSet&) const = default;
};

// Where the player drops: a floor of a castle, both as indices into the
// level (castle in Castles, floor in that castle's floors, 0 the ground).
struct Drop {
  int castle = 0;
  int floor = 0;
  bool operator==(const Drop&) const = default;
};

enum class Outcome { Playing, Won, Lost };

// Everything that changes during play.
struct PlayState {
  SoulSet alive;
  std::uint64_t locked = 0;  // floors behind a locked door
  std::uint64_t closed = 0;  // floors without a collider
  float power = 0;
  int target = 0;  // first castle that is still an enemy castle
  Outcome outcome = Outcome::Playing;

  bool operator==(const PlayState&) const = default;
};

class EncounterModel {
 public:
  static constexpr int kMaxSouls = SoulSet::kWords * 64;
  static constexpr int kMaxFloors = 64;

  struct Options {
    bool takeWeaponOffer = false;  // start with PlayerStat + WeaponStat (an ad in the game)
    int castlesAhead = 0;          // enemy castles past the target that are on screen
  };

  struct Soul {
    SoulData::SoulType type = SoulData::SoulType::None;
    float stat = 0;
    SoulData::OperationType operation = SoulData::OperationType::Multiplication;
    int floor = 0;  // model floor index
  };
  struct Floor {
    int castle = 0;
    int index = 0;           // in its castle, 0 the ground
    std::vector<int> souls;  // model soul indices, left to right as the floor sorts them
  };
  struct Castle {
    int firstFloor = 0;
    int floorCount = 0;
    SoulSet souls;
    SoulSet nonBoss;  // what must be gone before the castle is handed over
    SoulSet bosses;
    SoulSet quest;  // what the quest counts
  };

  EncounterModel() = default;
  explicit EncounterModel(const LevelData& level, Options options);
  explicit EncounterModel(const LevelData& level) : EncounterModel(level, Options{}) {}

  // Empty when the level fits the model; otherwise why not (too many souls or floors).
  const std::string& Problem() const { return m_problem; }
  bool Ok() const { return m_problem.empty(); }

  PlayState Start() const;

  // Floors the player may drop on now that meet someone. Drops on empty
  // floors or on his own tower change nothing and are left out.
  void LegalDrops(const PlayState& s, std::vector<int>& floors) const;
  std::vector<Drop> LegalDrops(const PlayState& s) const;

  // Drops the player on a model floor (or a Drop) and plays everything that
  // follows until control is back with the user or the level has ended.
  void DropOn(PlayState& s, int floor) const;
  // False when the drop is not legal now (s unchanged).
  bool DropOn(PlayState& s, const Drop& drop) const;

  int FloorIndex(const Drop& drop) const;  // -1 when there is no such floor
  Drop DropAt(int floor) const;
  int FirstLiving(const PlayState& s, int floor) const;  // -1 when none

  int Quest() const { return m_quest; }
  int SoulCount() const { return static_cast<int>(m_souls.size()); }
  int FloorCount() const { return static_cast<int>(m_floors.size()); }
  int CastleCount() const { return static_cast<int>(m_castles.size()); }
  const std::vector<Soul>& Souls() const { return m_souls; }
  const std::vector<Floor>& Floors() const { return m_floors; }
  const std::vector<Castle>& Castles() const { return m_castles; }

 private:
  bool QuestMet(const PlayState& s) const;
  void Meet(PlayState& s, int soul, int playerFloor) const;
  void PlayerDied(PlayState& s) const;
  void AfterEncounter(PlayState& s, int playerFloor) const;
  void MoveOn(PlayState& s, int playerFloor) const;
  bool FightLoneBoss(PlayState& s, int castle, int playerFloor) const;
  void UnlockFirst(PlayState& s) const;

  std::vector<Soul> m_souls;
  std::vector<Floor> m_floors;
  std::vector<Castle> m_castles;
  std::uint64_t m_lockedAtStart = 0;
  std::uint64_t m_closedAtStart = 0;
  float m_startPower = 0;
  int m_quest = 0;
  int m_castlesAhead = 0;
  std::string m_problem;
};

}  // namespace game
