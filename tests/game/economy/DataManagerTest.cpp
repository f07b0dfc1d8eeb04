/*
 * Checks the player's saved values, win records and time texts. Most store tests write through
 * DataManager's static calls and read back both through its getters and straight from Prefs()
 * under literal keys, so a renamed key or a changed type fails even when the getters still agree
 * with each other. They count on SetPrefs(nullptr) leaving an empty store; the restart test opens
 * a store file twice instead. The time tests use no store and mostly fix the process time zone
 * first, because local-time text depends on it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/PrefsStore.h"
#include "game/economy/DataManager.h"
#include "support/WorldFixture.h"

using engine::Prefs;
using engine::PrefsStore;
using game::DataManager;

namespace {

// A world is current, holding the process store, as the game reads it through its world.
class DataManagerTest : public testsupport::WorldTest {
 protected:
  // Drops whatever an earlier test stored. TearDown does the same, so no store set by a test
  // outlives it.
  void SetUp() override { engine::SetPrefs(nullptr); }
  void TearDown() override { engine::SetPrefs(nullptr); }
};

TEST_F(DataManagerTest, FreshStoreGivesTheDefaults) {
  // The level is the one number here that starts at 1, not 0.
  EXPECT_EQ(DataManager::GetCurrentLevel(), 1);
  EXPECT_EQ(DataManager::GetCoin(), 0);
  EXPECT_EQ(DataManager::GetGem(), 0);
  EXPECT_EQ(DataManager::GetFreeSpinTime(), "");
  EXPECT_EQ(DataManager::GetRetentType(), "");
  EXPECT_EQ(DataManager::GetDaysPlayedUpdate(), "");
  EXPECT_EQ(DataManager::GetDaysPlayed(), 0);
  EXPECT_TRUE(DataManager::GetFirstPlayTime());
}

TEST_F(DataManagerTest, EveryValueLandsUnderItsSavedKeyWithItsType) {
  DataManager::SetCurrentLevel(14);
  DataManager::SetCoin(250);
  DataManager::SetGem(3);
  DataManager::SetFreeSpinTime("a");
  DataManager::SetRetentType("b");
  DataManager::SetDaysPlayedUpdate("c");
  DataManager::SetDaysPlayed(6);
  DataManager::SetFirstPlayTime(false);
  // The key texts are the saved-data format, so they are spelled out here, not taken from
  // the class.
  EXPECT_EQ(Prefs().GetInt("CurrentLevel"), 14);
  EXPECT_EQ(Prefs().GetFloat("Coin"), 250.0f);
  EXPECT_EQ(Prefs().GetFloat("Gem"), 3.0f);
  EXPECT_EQ(Prefs().GetString("FreeSpinTime"), "a");
  EXPECT_EQ(Prefs().GetString("retent_type"), "b");
  EXPECT_EQ(Prefs().GetString("days_played_Update"), "c");
  EXPECT_EQ(Prefs().GetInt("days_played"), 6);
  // The fallback of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(Prefs().GetInt("FirstPlayGame", -1), 0);
  // The property name is not a save key: setting the level must write nothing under it.
  EXPECT_FALSE(Prefs().HasKey("level"));
  EXPECT_EQ(DataManager::UserPropertyLevel, "level");
  // Written by this build, read back by this build.
  EXPECT_EQ(DataManager::GetCurrentLevel(), 14);
  EXPECT_EQ(DataManager::GetDaysPlayed(), 6);
  EXPECT_EQ(DataManager::GetRetentType(), "b");
}

TEST_F(DataManagerTest, ChargingSucceedsUpToTheBalanceExactly) {
  struct Case {
    float balance, price;
    bool ok;
    float left;
  };
  // A balance equal to the price is enough: 500 - 500 leaves 0, while 499 is refused and stays
  // 499. A price of 0 succeeds even on an empty balance.
  const Case cases[] = {
      {500, 500, true, 0}, {499, 500, false, 499}, {500, 120, true, 380},
      {0, 0, true, 0},     {0, 1, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.balance << " - " << c.price);
    // Both currencies get the same balance, so each row checks the coin and the gem path alike.
    DataManager::SetCoin(c.balance);
    DataManager::SetGem(c.balance);
    EXPECT_EQ(DataManager::RemoveCoin(c.price), c.ok);
    EXPECT_EQ(DataManager::RemoveGem(c.price), c.ok);
    EXPECT_EQ(DataManager::GetCoin(), c.left);
    EXPECT_EQ(DataManager::GetGem(), c.left);
  }
}

TEST_F(DataManagerTest, RefusedChargeOnAFreshStoreWritesNothing) {
  EXPECT_FALSE(DataManager::RemoveCoin(1));
  // GetCoin would read 0 with or without a key, so only HasKey can show that the refused charge
  // wrote nothing.
  EXPECT_FALSE(Prefs().HasKey("Coin"));
}

TEST_F(DataManagerTest, CreditsAddToTheStoredFloat) {
  DataManager::AddCoin(200);
  DataManager::AddCoin(200);
  EXPECT_EQ(Prefs().GetFloat("Coin"), 400.0f);
  EXPECT_EQ(Prefs().GetInt("Coin", -1), -1);  // a float, not an int
  DataManager::AddGem(5);
  DataManager::AddGem(-7);  // unchecked by design
  // 5 - 7: a negative credit may take the balance below zero, unlike a charge.
  EXPECT_EQ(DataManager::GetGem(), -2);
}

TEST_F(DataManagerTest, NonFiniteAmountsLeaveTheBalancesAlone) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  DataManager::SetCoin(300);
  DataManager::SetGem(7);
  // Plain arithmetic would go wrong here: comparisons with NaN are false, so a simple "price above
  // balance" test lets it through, charging -inf would make the balance infinite, and crediting
  // NaN would turn 300 into NaN for good.
  for (float bad : {nan, -inf, inf}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DataManager::RemoveCoin(bad));
    EXPECT_FALSE(DataManager::RemoveGem(bad));
    DataManager::AddCoin(bad);
    DataManager::AddGem(bad);
    EXPECT_EQ(DataManager::GetCoin(), 300.0f);
    EXPECT_EQ(DataManager::GetGem(), 7.0f);
  }
}

// Wins in these drops, one after the other: the best is always the fewest so far, and only
// the first win counts as one.
TEST_F(DataManagerTest, AWinKeepsTheFewestDrops) {
  struct Case {
    std::vector<int> drops;
    int best;
  };
  // Each case gets its own level number and so its own keys, since the store is not cleared
  // between cases.
  int level = 0;
  for (const Case& c : {Case{{5}, 5}, Case{{5, 3}, 3}, Case{{3, 5}, 3}, Case{{4, 2, 6, 2}, 2}}) {
    ++level;
    EXPECT_FALSE(DataManager::IsLevelWon(level));
    // 0 means that no win is recorded yet, so it must not be taken for a best score.
    EXPECT_EQ(DataManager::GetBestDrops(level), 0);
    // RecordWin reports the first win, not an improvement: in {5, 3} the second call lowers the
    // best to 3 and still returns false. For {4, 2, 6, 2} the best goes 4, 2, 2, 2.
    for (std::size_t i = 0; i < c.drops.size(); ++i)
      EXPECT_EQ(DataManager::RecordWin(level, c.drops[i]), i == 0);
    EXPECT_TRUE(DataManager::IsLevelWon(level));
    EXPECT_EQ(DataManager::GetBestDrops(level), c.best);
    EXPECT_EQ(Prefs().GetInt("LevelWon_" + std::to_string(level)), 1);
    EXPECT_EQ(Prefs().GetInt("LevelBestDrops_" + std::to_string(level)), c.best);
  }
  EXPECT_FALSE(DataManager::IsLevelWon(level + 1));
}

TEST_F(DataManagerTest, FirstPlayFlagStaysClearedAcrossRestarts) {
  // The process id keeps test runs at the same time out of each other's folder; the remove_all
  // below clears what an earlier run with the same id may have left.
  auto dir = std::filesystem::temp_directory_path() /
             ("brawnix-datamanager-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  engine::SetPrefs(PrefsStore::Open(dir / "prefs.db"));
  EXPECT_TRUE(DataManager::GetFirstPlayTime());
  DataManager::SetFirstPlayTime(false);
  engine::SetPrefs(nullptr);  // the first launch ends (and lets go of the data folder)
  engine::SetPrefs(PrefsStore::Open(dir / "prefs.db"));  // the next launch
  // The value can only come from the file here, as the first store was released before this one
  // was opened.
  EXPECT_FALSE(DataManager::GetFirstPlayTime());
  DataManager::SetFirstPlayTime(true);
  EXPECT_TRUE(DataManager::GetFirstPlayTime());
  // Lets go of the store before its folder is deleted.
  engine::SetPrefs(nullptr);
  std::filesystem::remove_all(dir);
}

// Sets TZ for one scope, so the local-time texts are checked in a zone with summer time.
class TimeZone {
 public:
  // Copies the old value into a string before setenv runs, because the pointer from getenv may no
  // longer be valid after it. tzset makes the C library take up the new zone.
  explicit TimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) m_old = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (m_old)
      ::setenv("TZ", m_old->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  // Empty when TZ was not set at all, which differs from TZ set to an empty text: the destructor
  // unsets it in the first case and restores the text in the second.
  std::optional<std::string> m_old;
};

TEST(DataManagerTime, TextReadsBackToTheSameSecond) {
  // A POSIX rule, so no zone database is needed: one hour ahead of UTC (the sign is reversed in
  // this notation), summer time from the last Sunday in March to the last Sunday in October.
  TimeZone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
  const std::time_t instants[] = {
      0,
      1798002304,  // 2026-12-23 05:05:04 UTC
      1792887600,  // 2026-10-25 00:20 UTC: 02:20 summer time
      1792891200,  // one hour later: 02:20 again, winter time
      1774746000,  // 2026-03-29 01:00 UTC, the first second of summer time
      4102444799,  // 2099-12-31 23:59:59 UTC
  };
  for (std::time_t t : instants) {
    std::string text = DataManager::TimeText(t);
    SCOPED_TRACE(text);
    EXPECT_EQ(DataManager::ParseTime(text), t);
  }
  EXPECT_EQ(DataManager::TimeText(1798002304), "2026-12-23 06:05:04 +0100");
  // Both instants show 02:20:00 on the clock although they lie 3600 seconds apart. Only the offset
  // in the text tells them apart, so the round trip above depends on it.
  EXPECT_EQ(DataManager::TimeText(1792887600), "2026-10-25 02:20:00 +0200");
  EXPECT_EQ(DataManager::TimeText(1792891200), "2026-10-25 02:20:00 +0100");

  // The current time cannot be compared with a fixed value, so it is read before and after, and
  // the parsed text must lie between the two.
  std::time_t before = std::time(nullptr);
  auto now = DataManager::ParseTime(DataManager::NowText());
  std::time_t after = std::time(nullptr);
  ASSERT_TRUE(now.has_value());
  EXPECT_GE(*now, before);
  EXPECT_LE(*now, after);
}

TEST(DataManagerTime, PlainLocalTextIsReadAsLocalTime) {
  TimeZone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
  // Without an offset the zone's rules decide: 06:05:04 in December is 05:05:04 UTC, the same
  // instant as in the test above.
  EXPECT_EQ(DataManager::ParseTime("2026-12-23 06:05:04"), std::time_t{1798002304});
}

TEST(DataManagerTime, AnythingElseDoesNotParse) {
  // The parser must take the whole text or nothing: missing parts, fields out of range, an offset
  // without its sign, and extra characters before or after are all refused.
  const char* texts[] = {
      "",
      "garbage",
      "2026-12-23",
      "2026-12-23 06:05",
      "2026-13-01 00:00:00 +0000",
      "2026-02-29 00:00:00 +0000",  // not a leap year
      "2026-12-23 24:00:00 +0000",
      "2026-12-23 06:60:00 +0000",
      "2026-12-23 06:05:04 +2500",
      "2026-12-23 06:05:04 0100",
      "2026-12-23 06:05:04 +0100x",
      "2026/12/23 06:05:04",
      " 2026-12-23 06:05:04",
  };
  for (const char* t : texts) EXPECT_EQ(DataManager::ParseTime(t), std::nullopt) << t;
  // The same day is valid in a leap year, so the refusal above comes from the calendar and not
  // from a blanket limit of 28.
  EXPECT_EQ(DataManager::ParseTime("2028-02-29 00:00:00 +0000"), std::time_t{1835395200});
}

}  // namespace
