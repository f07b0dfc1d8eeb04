// The shared rules as tables: the four operations (with the division by 0
// guard), what each soul type is, and what each quest counts.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "game/rules/PowerRules.h"
#include "game/rules/QuestRules.h"
#include "game/rules/SoulRules.h"

namespace game {
namespace {

using Op = SoulData::OperationType;
using Type = SoulData::SoulType;

TEST(Operations, FourOperationsNoneAndTheDivisionByZeroGuard) {
  // A division by 0 gives the power back unchanged, so 10 stays 10 and no infinity or NaN gets
  // into later sums. An operation number outside the enumeration is treated the same way.
  struct Case {
    Op op;
    float power, w, after;
  } cases[] = {
      {Op::Multiplication, 10, 3, 30}, {Op::Multiplication, 10, 0, 0},
      {Op::Summation, 10, 3, 13},      {Op::Summation, -2, 1, -1},
      {Op::Division, 10, 4, 2.5f},     {Op::Division, -9, 3, -3},
      {Op::Division, 10, 0, 10},       {Op::Division, 0, 0, 0},  // by 0: unchanged
      {Op::Subtraction, 10, 3, 7},     {Op::Subtraction, 10, 10, 0},
      {Op::Subtraction, 10, 25, -15},  {Op::None, 10, 3, 10},
      {static_cast<Op>(9), 10, 3, 10},  // outside the enumeration: unchanged
  };
  for (const Case& c : cases) {
    // The row with operation 9 passes through ToString as well, so that function must cope with
    // values it has no name for.
    SCOPED_TRACE(std::string(ToString(c.op)) + " " + std::to_string(c.power) + " by " +
                 std::to_string(c.w));
    // Results are not clamped: 10 - 25 stays -15. Deciding about death is left to the duel and
    // trap rules.
    EXPECT_FLOAT_EQ(ApplyOperation(c.power, c.op, c.w), c.after);
    // Weapons and shields are the plain operation: going to 0 or below is no death.
    EXPECT_FLOAT_EQ(ApplyWeapon(c.power, c.op, c.w), c.after);
  }
}

TEST(Operations, ADivisionTrapByZeroLeavesThePowerAndThePlayer) {
  // Powers of 0 and -3 are included because a trap that changes nothing must not kill, even when
  // the power is already at or below zero.
  for (float power : {7.0f, 0.0f, -3.0f}) {
    float p = power;
    EXPECT_TRUE(ApplyTrap(p, Op::Division, 0));
    EXPECT_FLOAT_EQ(p, power);
    // Would catch an infinity from 7 / 0 or a NaN from 0 / 0.
    EXPECT_TRUE(std::isfinite(p));
  }
}

TEST(SoulKinds, EveryTypeHasItsRule) {
  struct Case {
    Type type;
    bool spawns, holdsCastle;
    Encounter encounter;
  } cases[] = {
      {Type::Commander, true, true, Encounter::Duel},
      {Type::Weapon, true, true, Encounter::Item},
      {Type::None, false, false, Encounter::Nothing},
      {Type::Player, true, false, Encounter::Nothing},
      {Type::Chest, true, true, Encounter::Pickup},
      {Type::Boss, true, false, Encounter::BossDuel},
      {Type::Trap, true, true, Encounter::Trap},
      {Type::Girl, true, true, Encounter::Pickup},
      {Type::Shield, true, true, Encounter::Item},
      {Type::Key, true, true, Encounter::Key},
      {static_cast<Type>(10), false, false, Encounter::Nothing},
      {static_cast<Type>(-1), false, false, Encounter::Nothing},
  };
  // The Boss spawns but does not hold a castle, and the Player spawns without being an encounter.
  // The values 10 and -1 lie just outside the types 0 to 9 and must fall back to "nothing" in each
  // rule.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    EXPECT_EQ(Spawns(c.type), c.spawns);
    EXPECT_EQ(HoldsCastle(c.type), c.holdsCastle);
    EXPECT_EQ(EncounterOf(c.type), c.encounter);
    // Worked out from the type instead of a table column: Commander and Boss fight, and the
    // remaining types, valid or not, do not.
    EXPECT_EQ(IsFighter(c.type), c.type == Type::Commander || c.type == Type::Boss);
  }
}

TEST(Quests, NotesAndTheSoulsEachOneCounts) {
  // An empty set marks an unknown quest, which also has an empty note. Some quests count the same
  // souls (Save Girl and Seduce Girls, Find All Chest and Bonus Level), so what is counted does
  // not identify the quest.
  struct Case {
    int quest;
    const char* note;
    std::set<Type> counts;
  } cases[] = {
      {QuestId::KillAllEnermy, "Kill All Enermy", {Type::Commander, Type::Boss}},
      {QuestId::FindAllChest, "Find All Chest", {Type::Chest}},
      {QuestId::KillBoss, "Kill Boss", {Type::Boss}},
      {QuestId::SaveGirl, "Save Girl", {Type::Girl}},
      {QuestId::SeduceGirls, "Seduce Girls", {Type::Girl}},
      {QuestId::BonusLevel, "Bonus Level", {Type::Chest}},
      {0, "", {}},
      {7, "", {}},
      {-1, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quest);
    EXPECT_EQ(QuestNote(c.quest), c.note);
    // Derived from the table: a quest is known exactly when it counts some type of soul.
    EXPECT_EQ(KnownQuest(c.quest), !c.counts.empty());
    // Runs from one below the first type up to the count itself, so an invalid value at either end
    // is tried with each quest.
    for (int t = -1; t <= SoulData::kSoulTypeCount; ++t) {
      Type type = static_cast<Type>(t);
      EXPECT_EQ(CountsForQuest(c.quest, type), c.counts.count(type) == 1) << "type " << t;
    }
  }
}

TEST(Quests, WonWhenAKnownQuestHasNothingLeft) {
  EXPECT_TRUE(QuestMet(QuestId::KillBoss, 0));
  EXPECT_FALSE(QuestMet(QuestId::KillBoss, 1));
  // An unknown quest counts no souls, so nothing would ever be left to do. Without a check that
  // the quest is known, such a level would be won at once.
  EXPECT_FALSE(QuestMet(0, 0)) << "an unknown quest is never met";
  EXPECT_FALSE(QuestMet(9, 0));
}

}  // namespace
}  // namespace game
