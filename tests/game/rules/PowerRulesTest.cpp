/*
 * Covers how a player's power changes in duels and through weapons and traps, and how it is shown.
 * The rules work on plain floats: ApplyDuel and ApplyTrap change the power in place and return
 * whether the player comes through, while ApplyWeapon returns the new value. Fractions, NaN and
 * infinity are included because the power is never rounded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/rules/PowerRules.h"

namespace game {
namespace {

using Op = SoulData::OperationType;

TEST(PowerRules, DuelNeedsStrictlyMorePowerAndTakesTheEnemysPower) {
  struct Case {
    float player, enemy;
    bool wins;
    float after;
  };
  // A win adds the enemy's power, 12 + 7 = 19. A tie loses, and a loss leaves the number as it
  // was.
  const Case cases[] = {
      {12, 7, true, 19}, {10, 9, true, 19}, {10.5f, 10, true, 20.5f}, {10, 10, false, 10},
      {9, 10, false, 9}, {0, 0, false, 0},  {1, 0, true, 1},
  };
  for (const Case& c : cases) {
    float p = c.player;
    EXPECT_EQ(ApplyDuel(p, c.enemy), c.wins) << c.player << " vs " << c.enemy;
    EXPECT_FLOAT_EQ(p, c.after) << c.player << " vs " << c.enemy;
  }
}

// The victim takes the attacker's power as damage and dies when nothing is
// left; below zero that can leave both standing.
TEST(PowerRules, DuelDamageDecidesWhoDies) {
  struct Case {
    float player, enemy;
    DuelResult result;
    float after;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // With -3 against -5 the player has more and takes the power, -3 + -5 = -8, yet nobody dies. NaN
  // compares false with everything, so that duel has no winner and no death.
  const Case cases[] = {
      {12, 7, DuelResult::EnemyDies, 19},   {5, -2, DuelResult::EnemyDies, 3},
      {10, 10, DuelResult::PlayerDies, 10}, {-5, -3, DuelResult::PlayerDies, -5},
      {-3, -5, DuelResult::BothStand, -8},  {nan, 4, DuelResult::BothStand, nan},
  };
  for (const Case& c : cases) {
    float p = c.player;
    EXPECT_EQ(ResolveDuel(p, c.enemy), c.result) << c.player << " vs " << c.enemy;
    // NaN is not equal even to itself, so an equality check would fail here.
    if (std::isnan(c.after))
      EXPECT_TRUE(std::isnan(p));
    else
      EXPECT_FLOAT_EQ(p, c.after) << c.player << " vs " << c.enemy;
  }
}

TEST(PowerRules, WeaponsAndShieldsApplyTheirOperation) {
  struct Case {
    Op op;
    float w, after;
  };
  const Case cases[] = {
      {Op::Multiplication, 3, 30}, {Op::Summation, 5, 15},  {Op::Division, 2, 5},
      {Op::Division, 4, 2.5f},     {Op::Subtraction, 3, 7}, {Op::None, 3, 10},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(ApplyWeapon(10, c.op, c.w), c.after) << static_cast<int>(c.op);
}

TEST(PowerRules, SubtractionTrapOfTheWholePowerKills) {
  float p = 10;
  EXPECT_FALSE(ApplyTrap(p, Op::Subtraction, 10));
  EXPECT_FALSE(ApplyTrap(p, Op::Subtraction, 25));
  // Set afresh because the fatal calls above make no promise about what they leave. 11 - 10 = 1 is
  // enough to survive.
  p = 11;
  EXPECT_TRUE(ApplyTrap(p, Op::Subtraction, 10));
  EXPECT_FLOAT_EQ(p, 1);
  // Damage that leaves no number (infinity less infinity) neither kills
  // nor lowers the power.
  p = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(ApplyTrap(p, Op::Subtraction, p));
  EXPECT_EQ(p, std::numeric_limits<float>::infinity());
}

TEST(PowerRules, TrapsThatMultiplyOrAddOnlyHurt) {
  for (Op op : {Op::Multiplication, Op::Summation, Op::None}) {
    float p = 8;
    // A trap never raises the power: 8 stays 8 and does not become 24 or 11.
    EXPECT_TRUE(ApplyTrap(p, op, 3));
    EXPECT_FLOAT_EQ(p, 8);
  }
}

// The power is not rounded after a division; only the label truncates.
TEST(PowerRules, DivisionKeepsTheFractionAndTheLabelTruncatesTowardZero) {
  float p = 5;
  EXPECT_TRUE(ApplyTrap(p, Op::Division, 2));
  EXPECT_FLOAT_EQ(p, 2.5f);
  EXPECT_EQ(ShownPower(p), 2);
  EXPECT_EQ(ShownPower(7.9f), 7);
  EXPECT_EQ(ShownPower(-2.9f), -2);

  // Duels use copies, because a win adds to the power passed in and would spoil the second
  // comparison.
  float beats = p;
  EXPECT_TRUE(ApplyDuel(beats, 2)) << "2.5 beats 2 though both labels read 2";
  float loses = p;
  EXPECT_FALSE(ApplyDuel(loses, 3));
}

}  // namespace
}  // namespace game
