/*
 * Checks that cloning a level gives an independent deep copy, and that a scale factor changes the
 * player and weapon stats while leaving soul stats alone.
 */
#include <gtest/gtest.h>

#include "game/level/LevelData.h"

namespace {

using game::LevelData;
using game::SoulData;

LevelData Sample() {
  LevelData l;
  l.PlayerStat = 7;
  l.WeaponStat = 3;
  l.Quest = 2;
  game::CastleData c;
  // Four cells make two floors. The Boss is walked first, so it is floors[0].souls[0] with stat
  // 20, and the Chest sits alone on the locked floor 1.
  c.data = {"Chest", "Commander-1-9", "Key", "Boss-1-20"};
  c.doorLockeds = {1};
  EXPECT_TRUE(c.InitData());
  l.Castles = {c, c};
  return l;
}

TEST(LevelClone, CopiesShareNothing) {
  const LevelData original = Sample();
  LevelData a = original.Clone();
  LevelData b = original.Clone();
  ASSERT_EQ(a.CastleCount(), 2);
  EXPECT_EQ(a.Quest, 2);
  a.Castles[0].floors[0].souls[0].stat = 999;
  a.Castles[1].floors[1].isDoorLocked = false;
  a.Castles[0].data[0] = "Girl";
  a.Castles[0].doorLockeds.push_back(0);
  a.Castles[0].cell = 5;
  EXPECT_EQ(original.Castles[0].floors[0].souls[0].stat, 20);
  EXPECT_EQ(b.Castles[0].floors[0].souls[0].stat, 20);
  EXPECT_TRUE(original.Castles[1].floors[1].isDoorLocked);
  EXPECT_EQ(original.Castles[0].data[0], "Chest");
  EXPECT_EQ(original.Castles[0].doorLockeds.size(), 1u);
  // Clone does not carry cell over: the 5 set above comes back as 3.
  EXPECT_EQ(a.Castles[0].Clone().cell, 3);
}

TEST(LevelClone, ScaledCloneTruncatesStatsOnly) {
  // 7 * 1.5 = 10.5 becomes 10, and 3 * 1.5 = 4.5 becomes 4.
  LevelData scaled = Sample().Clone(1.5f);
  EXPECT_EQ(scaled.PlayerStat, 10);
  EXPECT_EQ(scaled.WeaponStat, 4);
  EXPECT_EQ(scaled.Castles[0].floors[0].souls[0].stat, 20);  // castles unscaled

  LevelData negative = Sample();
  negative.PlayerStat = -7;
  EXPECT_EQ(negative.Clone(1.5f).PlayerStat, -10);  // toward zero
  negative.PlayerStat = 2'000'000'000;
  EXPECT_EQ(negative.Clone(3.0f).PlayerStat, INT32_MAX);  // saturates, no UB
}

}  // namespace
