// The retention user properties and their stored dates over a run of starts.
#include <gtest/gtest.h>

#include "AnalyticsTestSupport.h"
#include "game/economy/DataManager.h"

using game::DataManager;

namespace {

class AnalyticsRetention : public analyticstest::AnalyticsWorld {};

// A table of starts measured in hours from the first one. The start at 50 h comes only 20 h after
// the update stored at 30 h and still counts a day, so a full 24 hours since the last update is
// not required; the one at 55 h, 5 h after the update at 50 h, sends nothing.
TEST_F(AnalyticsRetention, DaysSinceFirstStartAndDaysPlayedOverFiveStarts) {
  const std::time_t first = now;
  struct Step {
    int hours;
    const char* retentType;
    std::optional<std::string> daysPlayed;  // nothing: not sent this start
    int counter;
    // Offset of the start that last moved the stored update date; it stays behind on starts that
    // count no day.
    int updatedAtHours;
  };
  const Step steps[] = {
      {0, "0", "0", 0, 0},            // first start: both dates stored
      {10, "0", std::nullopt, 0, 0},  // same day
      {30, "1", "1", 1, 30},         {50, "2", "2", 2, 50}, {55, "2", std::nullopt, 2, 50},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE("start at " + std::to_string(s.hours) + " h");
    now = first + s.hours * 3600;
    // Each run opens a new session and Property reads that session alone, so an empty days_played
    // means it was not sent on this start.
    Run();
    EXPECT_EQ(Property("retent_type"), s.retentType);
    EXPECT_EQ(Property("days_played"), s.daysPlayed);
    EXPECT_EQ(DataManager::GetDaysPlayed(), s.counter);
    // The first date must never move, since retent_type is measured from it: 50 h after it gives
    // "2".
    EXPECT_EQ(DataManager::GetRetentType(), DataManager::TimeText(first));
    EXPECT_EQ(DataManager::GetDaysPlayedUpdate(),
              DataManager::TimeText(first + s.updatedAtHours * 3600));
  }
}

TEST_F(AnalyticsRetention, DamagedStoredDatesReadAsAbsent) {
  DataManager::SetRetentType("yesterday-ish");
  DataManager::SetDaysPlayedUpdate("not a date");
  // A count left over from earlier days; with both dates unreadable the run is handled as a first
  // start, so 7 has to become 0.
  DataManager::SetDaysPlayed(7);
  engine::LogCapture log;
  Run();
  EXPECT_TRUE(log.Contains("Stored retent_type \"yesterday-ish\" is not a date and time"));
  EXPECT_TRUE(log.Contains("Stored days_played_Update \"not a date\" is not a date and time"));
  EXPECT_EQ(Property("retent_type"), "0");
  EXPECT_EQ(Property("days_played"), "0");
  EXPECT_EQ(DataManager::GetRetentType(), DataManager::TimeText(now));
  EXPECT_EQ(DataManager::GetDaysPlayedUpdate(), DataManager::TimeText(now));
  EXPECT_EQ(DataManager::GetDaysPlayed(), 0);
}

// Only the first date damaged: the count is left alone, as on a start without a first date.
TEST_F(AnalyticsRetention, DamagedFirstDateLeavesTheCountAlone) {
  // Three days old, so with a readable first date this start would be due to count another day.
  const std::string updated = DataManager::TimeText(now - 3 * 24 * 3600);
  DataManager::SetRetentType("garbage");
  DataManager::SetDaysPlayedUpdate(updated);
  DataManager::SetDaysPlayed(4);
  Run();
  EXPECT_EQ(Property("retent_type"), "0");
  EXPECT_EQ(Property("days_played"), std::nullopt);
  EXPECT_EQ(DataManager::GetDaysPlayed(), 4);
  EXPECT_EQ(DataManager::GetDaysPlayedUpdate(), updated);
}

}  // namespace
