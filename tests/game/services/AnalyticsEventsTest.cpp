// Event names as the screens send them, through the manager and through the game's port, and
// the file they land in: its line shape, and whole records after a crash cut one short.
#include <gtest/gtest.h>

#include <sstream>

#include "AnalyticsTestSupport.h"
#include "engine/json/JsonParse.h"
#include "game/services/Analytics.h"
#include "game/services/AnalyticsEventLog.h"

namespace {

namespace fs = std::filesystem;
using fs::path;

// Adds nothing to the shared world fixture except a suite name of its own.
class AnalyticsEvents : public analyticstest::AnalyticsWorld {};

TEST_F(AnalyticsEvents, NamesAndParametersReachTheFile) {
  // A cancelled fetch ends the start-up chain early, so no retention properties mix with the
  // events listed below.
  MakeService(game::FetchForce::Cancel);
  StartManager();
  // The first frame records the login event, which is why it heads the expected list.
  Frames(1);
  manager->OnTriggerEventInitLevelAt(4);
  manager->OnTriggerEventPlayLevelAt(4);
  manager->OnTriggerEventWinLevelAt(4);
  manager->OnTriggerEventLoseLevelAt(5);
  manager->OnTriggerEventInterAds();
  // An empty placement gives the bare name RewardAds, without a trailing underscore; the next call
  // shows the form with a suffix.
  manager->OnTriggerEventVideoRewardAds("");
  manager->OnTriggerEventVideoRewardAds("X2Power");
  manager->OnEvent("Button_GetGold");
  manager->OnEvent("p_double", "d", 2.5);
  manager->OnEvent("p_int", "i", 7);
  manager->OnEvent("p_text", "s", "seven");
  // From here on the events go through the port found from the world, and they must land in the
  // same file, in call order, behind the manager's own.
  game::Analytics::Of(world).OnTriggerEventInitLevelAt(6);
  game::Analytics::Of(world).LogEvent("Win_Level_6");
  game::Analytics::Of(world).SetUserProperty("level", "6");
  EXPECT_EQ(EventNames(),
            (std::vector<std::string>{"login", "Init_Level_4", "Play_Level_4", "Win_Level_4",
                                      "Lose_Level_5", "InterAds", "RewardAds", "RewardAds_X2Power",
                                      "Button_GetGold", "p_double", "p_int", "p_text",
                                      "Init_Level_6", "Win_Level_6", "user_property"}));
  const auto records = game::AnalyticsEventLog::Read(EventFile()).records;
  // Returns a reference into records, which therefore has to outlive every use of the result. It
  // takes the first parameter of the first record with that name; a missing event throws, which
  // fails the test with the name in the message.
  auto param = [&](const std::string& event) -> const engine::JsonValue& {
    for (const auto& r : records)
      if (r.name == event) return r.parameters.Members().at(0).value;
    throw std::runtime_error("no " + event);
  };
  EXPECT_DOUBLE_EQ(param("p_double").AsFloat(), 2.5);
  EXPECT_EQ(param("p_int").AsInt(), 7);
  EXPECT_EQ(param("p_text").AsString(), "seven");
  EXPECT_EQ(Property("level"), "6");

  // Gone from the world's services once destroyed: the port falls back to nothing.
  StopManager();
  game::Analytics::Of(world).LogEvent("after");
  EXPECT_EQ(EventNames().back(), "user_property");
}

TEST_F(AnalyticsEvents, WithoutAServiceNothingIsKeptAndTheChainStops) {
  engine::LogCapture log;
  // MakeService is left out on purpose, so the dependency check has nothing to find and the chain
  // ends there.
  StartManager();
  Frames(3);
  manager->OnEvent("Button_Open_Setting");
  EXPECT_TRUE(log.Contains("Could not resolve all analytics dependencies: UnavailableDisabled"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_FALSE(log.Contains("Fetching data..."));
  // The start value is still handed to the ads settings; what is missing is a second entry from a
  // fetch.
  EXPECT_EQ(ads.timeWatchAds, std::vector<float>{35});
  // Not even the login event creates the file when there is no service.
  EXPECT_FALSE(fs::exists(EventFile()));
}

// Tests the event log on its own, without a world or a manager, on a file removed before and after
// each test.
class AnalyticsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time from sharing a file.
    // Removing a file that is not there is no error, so SetUp works on a clean folder too.
    file = fs::temp_directory_path() /
           ("brawnix_events_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl");
    fs::remove(file);
  }
  void TearDown() override { fs::remove(file); }
  std::string Text() const {
    // Binary mode keeps the bytes as they are on disk, so the length of this text can be used as a
    // file size further down.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  path file;
};

TEST_F(AnalyticsFile, EveryLineIsOneObjectWithTimeSessionNameAndParameters) {
  {
    game::AnalyticsEventLog log(file, "s1");
    // The text value holds quotes and a line break. Unless the break is escaped, this record would
    // spread over two lines and spoil both the parse and the count of 2.
    const game::AnalyticsParameter p[] = {{"coins", std::int64_t{300}},
                                          {"why", std::string("\"x\"\n")}};
    log.Append("2026-12-25 02:00:00 +0000", "Coin300", p);
    log.Append("2026-12-25 02:00:01 +0000", "FreeSpin", {});
  }
  const std::string text = Text();
  ASSERT_EQ(text.back(), '\n');
  std::istringstream lines(text);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    ++n;
    engine::JsonDocument doc = engine::Parse(line, "line");
    ASSERT_TRUE(doc) << doc.Error();
    std::vector<std::string> keys;
    for (const auto& m : doc.Root().Members()) keys.push_back(m.key);
    // The vector comparison fixes the order of the keys as well as their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"time", "session", "name", "parameters"}));
  }
  EXPECT_EQ(n, 2);
  const auto read = game::AnalyticsEventLog::Read(file);
  ASSERT_EQ(read.records.size(), 2u);
  EXPECT_EQ(read.records[0].time, "2026-12-25 02:00:00 +0000");
  EXPECT_EQ(read.records[0].session, "s1");
  EXPECT_EQ(read.records[0].parameters.Find("coins")->AsInt(), 300);
  EXPECT_EQ(read.records[0].parameters.Find("why")->AsString(), "\"x\"\n");
  // A record sent without parameters still has a parameters object, just an empty one.
  EXPECT_EQ(read.records[1].parameters.Size(), 0u);
}

// A crash mid-line leaves a torn last line: the reader drops it, and the next run's lines
// start on a line of their own instead of joining it.
TEST_F(AnalyticsFile, ATornLastLineIsSkippedAndLaterLinesStayWhole) {
  {
    game::AnalyticsEventLog log(file, "s1");
    for (const char* name : {"a", "b", "c"}) log.Append("t", name, {});
  }
  const std::string text = Text();
  // Nine bytes take away the newline and part of the text before it but are fewer than one line
  // holds, so a and b stay whole.
  fs::resize_file(file, text.size() - 9);  // cut into the third line
  auto read = game::AnalyticsEventLog::Read(file);
  ASSERT_EQ(read.records.size(), 2u);
  EXPECT_EQ(read.records[1].name, "b");
  EXPECT_EQ(read.skipped, 1);
  {
    // Opening the torn file again stands for the next run, under a new session name.
    game::AnalyticsEventLog log(file, "s2");
    log.Append("t", "d", {});
  }
  read = game::AnalyticsEventLog::Read(file);
  ASSERT_EQ(read.records.size(), 3u);
  EXPECT_EQ(read.records[2].name, "d");
  EXPECT_EQ(read.records[2].session, "s2");
  // The torn piece stays in the file on its own line, so it is still counted once and costs no
  // other record: a, b and d are read.
  EXPECT_EQ(read.skipped, 1);
}

TEST_F(AnalyticsFile, AMissingFileHasNoRecords) {
  // SetUp has removed the file, and a missing one counts as empty, with nothing skipped.
  const auto read = game::AnalyticsEventLog::Read(file);
  EXPECT_TRUE(read.records.empty());
  EXPECT_EQ(read.skipped, 0);
}

}  // namespace
