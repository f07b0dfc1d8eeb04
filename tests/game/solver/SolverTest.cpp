#include <gtest/gtest.h>

#include <cmath>

#include "TestLevels.h"
#include "game/solver/Solver.h"

namespace game {
namespace {

using testing::ParseOrFail;

TEST(Solver, FindsTheOnlyWinningOrder) {
  // 3 must take 2 first (5), then 4 (9), then 8; any other order loses.
  SolveResult r = Solve(ParseOrFail(R"({"Castles": [{"data": [
      "Commander-1-8", "", "",  "Commander-1-4", "", "",  "Commander-1-2", "", ""]}],
      "PlayerStat": 3, "Quest": 1})"));
  ASSERT_EQ(r.status, SolveStatus::Winnable);
  EXPECT_EQ(r.winningOrder, (std::vector<Drop>{{0, 0}, {0, 1}, {0, 2}}));
  EXPECT_EQ(r.winningOrders, 1);
  EXPECT_EQ(r.orders, 4);  // 2-4-8 wins; 2-8, 4 and 8 lose
  EXPECT_DOUBLE_EQ(r.winShare, 0.25);
  EXPECT_DOUBLE_EQ(r.winChance, 1.0 / 6);
  EXPECT_DOUBLE_EQ(r.difficulty, std::log2(6.0));
  EXPECT_EQ(r.decisions, 2);
  EXPECT_EQ(r.critical, 2);
}

TEST(Solver, ADropThatChangesNothingIsNoMoveAndTheSearchEnds) {
  // 0 / 0 leaves a NaN power: the enemy's blow does not kill it and it
  // cannot kill him, so the commander blocks the chest for good.
  SolveResult r = Solve(ParseOrFail(R"({"Castles": [{"data": [
      "Weapon-1-0-Division", "Commander-1-1", "Chest"]}], "PlayerStat": 0, "Quest": 2})"));
  EXPECT_EQ(r.status, SolveStatus::Unwinnable);
  EXPECT_EQ(r.orders, 1);
}

TEST(Solver, ALevelWhereEveryOrderWinsHasNoDifficulty) {
  SolveResult r = Solve(ParseOrFail(R"({"Castles": [{"data": [
      "Commander-1-1", "", "",  "Commander-1-2", "", ""]}], "PlayerStat": 5, "Quest": 1})"));
  ASSERT_TRUE(r.Winnable());
  EXPECT_EQ(r.orders, 2);
  EXPECT_EQ(r.winningOrders, 2);
  EXPECT_EQ(r.difficulty, 0);
  EXPECT_EQ(r.decisions, 1);
  EXPECT_EQ(r.critical, 0);
}

// Levels that look winnable on paper and are not.
TEST(Solver, ProvesThatNoOrderWins) {
  struct Case {
    const char* why;
    const char* level;
  };
  const Case cases[] = {
      {"5 + 3 ties the 8", R"({"Castles": [{"data": ["Commander-1-3", "Commander-1-8", ""]}],
                              "PlayerStat": 5, "Quest": 1})"},
      {"the /2 trap must be taken before the castle is handed over",
       R"({"Castles": [{"data": ["Commander-1-4", "", "",  "Trap-0-2-Division", "", ""]},
                       {"data": ["Commander-1-8"]}], "PlayerStat": 5, "Quest": 1})"},
      {"the key opens the wrong floor first",
       R"({"Castles": [{"data": ["Chest", "", "",  "Commander-1-50", "", "",  "Key", "", ""],
                        "doorLockeds": [1, 2]}], "PlayerStat": 5, "Quest": 2})"},
      {"no quest", R"({"Castles": [{"data": ["Commander-1-1"]}], "PlayerStat": 5, "Quest": 9})"},
      {"no castle", R"({"Castles": [], "PlayerStat": 5, "Quest": 1})"},
  };
  for (const Case& c : cases) {
    SolveResult r = Solve(ParseOrFail(c.level));
    EXPECT_EQ(r.status, SolveStatus::Unwinnable) << c.why;
    EXPECT_TRUE(r.winningOrder.empty()) << c.why;
    EXPECT_TRUE(std::isinf(r.difficulty)) << c.why;
  }
}

// A boss waits until nothing else is left in his castle, wherever it stands:
// the commander beside him first, then the boss.
TEST(Solver, ABossIsReachedOnceTheRestOfHisCastleIsGone) {
  const char* levels[] = {
      R"({"Castles": [{"data": ["Commander-1-1"]},
                      {"data": ["", "Boss-1-3", "",  "Commander-1-1", "", ""]}],
          "PlayerStat": 9, "Quest": 1})",
      R"({"Castles": [{"data": ["", "Boss-1-1", "",  "Commander-1-1", "", ""]}],
          "PlayerStat": 9, "Quest": 3})",
  };
  for (const char* level : levels) {
    SolveResult r = Solve(ParseOrFail(level));
    EXPECT_EQ(r.status, SolveStatus::Winnable) << level;
  }
}

TEST(Solver, TheWeaponOfferCanMakeALevelWinnable) {
  LevelData level = ParseOrFail(R"({"Castles": [{"data": ["Commander-1-12"]}],
                                    "PlayerStat": 5, "WeaponStat": 8, "Quest": 1})");
  EXPECT_EQ(Solve(level).status, SolveStatus::Unwinnable);
  SolveOptions offer;
  offer.model.takeWeaponOffer = true;
  EXPECT_EQ(Solve(level, offer).status, SolveStatus::Winnable);
}

TEST(Solver, OrderOfWeaponsAndTrapsMatters) {
  // The /2 trap stands before the 9. Only (6 / 2 + 2) x 2 = 10 beats him:
  // the trap first, then the 2, then the x2.
  SolveResult r = Solve(ParseOrFail(R"({"Castles": [{"data": [
      "Trap-0-2-Division", "Commander-1-9", "",  "Weapon-1-2", "", "",  "Commander-1-2", "", ""]}],
      "PlayerStat": 6, "Quest": 1})"));
  ASSERT_TRUE(r.Winnable());
  EXPECT_EQ(r.winningOrder, (std::vector<Drop>{{0, 2}, {0, 0}, {0, 1}, {0, 2}}));
  EXPECT_EQ(r.winningOrders, 1);
}

TEST(Solver, GivesUpPastItsStateBudget) {
  SolveOptions tight;
  tight.maxStates = 2;
  SolveResult r = Solve(ParseOrFail(R"({"Castles": [{"data": [
      "Commander-1-1", "", "",  "Commander-1-1", "", "",  "Commander-1-1", "", ""]}],
      "PlayerStat": 5, "Quest": 1})"),
                        tight);
  EXPECT_EQ(r.status, SolveStatus::Unknown);
  EXPECT_FALSE(r.problem.empty());
}

}  // namespace
}  // namespace game
