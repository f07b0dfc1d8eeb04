#pragma once
// What each kind of soul is to the rules: whether it is placed at all, whether
// it keeps its castle from being handed over, and what meeting it does. One
// table, read by the battle and the level tools alike.
#include "game/level/SoulData.h"

namespace game {

enum class Encounter {
  Nothing,   // an empty slot, or the player himself
  Duel,      // a Commander: ResolveDuel
  BossDuel,  // a Boss: a duel that also opens the player's floor
  Item,      // a Weapon or Shield: ApplyWeapon
  Trap,      // ApplyTrap
  Key,       // unlocks the first locked floor ahead
  Pickup,    // a Chest or Girl: taken, and taken at once when next in line
};

struct SoulRule {
  bool spawns = false;       // placed on its floor when the level is built
  bool holdsCastle = false;  // must be gone before the castle is handed over (all but the boss)
  Encounter encounter = Encounter::Nothing;
};

// The rule of a type; a number outside the enumeration is an empty slot.
const SoulRule& RuleOf(SoulData::SoulType type);

inline bool Spawns(SoulData::SoulType type) { return RuleOf(type).spawns; }
inline bool HoldsCastle(SoulData::SoulType type) { return RuleOf(type).holdsCastle; }
inline Encounter EncounterOf(SoulData::SoulType type) { return RuleOf(type).encounter; }
inline bool IsBoss(SoulData::SoulType type) { return EncounterOf(type) == Encounter::BossDuel; }
inline bool IsFighter(SoulData::SoulType type) {
  Encounter e = EncounterOf(type);
  return e == Encounter::Duel || e == Encounter::BossDuel;
}

}  // namespace game
