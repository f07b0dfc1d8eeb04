// The bot plays the real game through its pointer input and must end every
// level as the solver predicts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/Processes.h"

namespace {

struct BotRun {
  int rc = -1;
  std::vector<std::string> lines;   // stdout
  std::string log;                  // stderr
  std::vector<std::string> events;  // the names in analytics.jsonl, in order
};

// The name field of each line of an analytics file.
std::vector<std::string> EventNames(const std::string& file) {
  std::vector<std::string> names;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::size_t at = line.find("\"name\":\"");
    if (at == std::string::npos) continue;
    at += 8;
    names.push_back(line.substr(at, line.find('"', at) - at));
  }
  return names;
}

// The bot in a fresh data folder of its own (`globals` come before the subcommand).
BotRun Autoplay(const std::string& args, const std::string& globals = "") {
  BotRun r;
  char tmpl[] = "/tmp/brawnix-autoplay-XXXXXX";
  if (!mkdtemp(tmpl)) return r;
  const std::string dir = tmpl;
  testsupport::ProcessEnd run =
      testsupport::RunCommand(testsupport::Quoted(BRAWNIX_BIN) + " --data-dir " + dir + " " +
                              globals + " autoplay " + args);
  r.rc = run.code;
  r.lines = run.Lines();
  r.log = std::move(run.err);
  r.events = EventNames(dir + "/analytics.jsonl");
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return r;
}

bool Has(const std::string& line, const std::string& part) {
  return line.find(part) != std::string::npos;
}

// The value of a number field in a JSON line, as text.
std::string Field(const std::string& line, const std::string& key) {
  std::size_t at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return {};
  at += key.size() + 3;
  std::size_t end = line.find_first_of(",}", at);
  return line.substr(at, end - at);
}

TEST(Autoplay, WinsEveryShippedLevelWithThePredictedPower) {
  BotRun r = Autoplay("--from 1 --count 50");
  ASSERT_EQ(r.lines.size(), 51u);
  for (int i = 0; i < 50; ++i) {
    const std::string& line = r.lines[static_cast<std::size_t>(i)];
    SCOPED_TRACE(line);
    EXPECT_TRUE(Has(line, "\"level\":" + std::to_string(i + 1) + ","));
    EXPECT_TRUE(Has(line, "\"result\":\"win\""));
    EXPECT_TRUE(Has(line, "\"predicted\":\"win\""));
    EXPECT_EQ(Field(line, "power"), Field(line, "predicted_power"));
  }
  EXPECT_TRUE(Has(r.lines.back(), "\"wins\":50"));
  EXPECT_TRUE(Has(r.lines.back(), "\"disagreements\":0"));
  EXPECT_EQ(r.rc, 0);
}

TEST(Autoplay, PlaysAFolderAsWrittenAndAgreesOnALevelNobodyCanWin) {
  BotRun r = Autoplay(std::string("--levels ") + BRAWNIX_AUTOPLAY_DATA);
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_TRUE(Has(r.lines[0], "\"file\":\"a_winnable.json\""));
  EXPECT_TRUE(Has(r.lines[0], "\"result\":\"win\""));
  EXPECT_EQ(Field(r.lines[0], "power"), "23");  // 4 + 3, x2, + 9
  // The best attempt kills the 3 and then meets the 20, who kills him: the
  // bot reports the loss the solver foresaw.
  EXPECT_TRUE(Has(r.lines[1], "\"file\":\"b_unwinnable.json\""));
  EXPECT_TRUE(Has(r.lines[1], "\"result\":\"loss\""));
  EXPECT_EQ(Field(r.lines[1], "result"), Field(r.lines[1], "predicted"));
  EXPECT_EQ(r.rc, 0);
}

// By the hint button alone (and its ads) every shipped level is won, with a
// hint before every drop. (That the hints walk the solver's own line is the
// solver's test of SolveJob.)
TEST(Autoplay, WinsEveryShippedLevelByHintsAlone) {
  BotRun r = Autoplay("--hints --from 1 --count 50");
  ASSERT_EQ(r.lines.size(), 51u);
  for (int i = 0; i < 50; ++i) {
    const std::string& line = r.lines[static_cast<std::size_t>(i)];
    SCOPED_TRACE(line);
    EXPECT_TRUE(Has(line, "\"level\":" + std::to_string(i + 1) + ","));
    EXPECT_TRUE(Has(line, "\"result\":\"win\""));
    EXPECT_EQ(Field(line, "hints"), Field(line, "drops"));
  }
  EXPECT_TRUE(Has(r.lines.back(), "\"wins\":50"));
  EXPECT_EQ(r.rc, 0);
}

// A level nobody can win: the first hint already says so, and the run fails.
TEST(Autoplay, HintsOnALevelNobodyCanWinSayWhyTheyStopped) {
  BotRun r = Autoplay(std::string("--hints --levels ") + BRAWNIX_AUTOPLAY_DATA);
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_TRUE(Has(r.lines[0], "\"result\":\"win\""));
  EXPECT_TRUE(Has(r.lines[1], "\"file\":\"b_unwinnable.json\""));
  EXPECT_TRUE(Has(r.lines[1], "\"hints\":0"));
  EXPECT_TRUE(Has(r.lines[1], "cannot be won from here"));
  EXPECT_EQ(r.rc, 1);
}

// Levels 51 to 89 are the first batch of re-rolled variants, made as the game makes them; the
// bot plays them through the real input and they end as the solver foresees.
TEST(Autoplay, AgreesWithTheSolverOnTheReRolledVariants) {
  BotRun r = Autoplay("--from 51 --count 6", "--seed 4445 --verbose");  // the info line too
  // A variant is made when first played: the run's end says what the six it played needed.
  EXPECT_NE(r.log.find("Level variants: 6 made"), std::string::npos) << r.log;
  ASSERT_EQ(r.lines.size(), 7u) << r.log;
  for (int i = 0; i < 6; ++i) {
    const std::string& line = r.lines[static_cast<std::size_t>(i)];
    SCOPED_TRACE(line);
    EXPECT_TRUE(Has(line, "\"level\":" + std::to_string(51 + i) + ","));
    EXPECT_EQ(Field(line, "result"), Field(line, "predicted"));
    EXPECT_EQ(Field(line, "power"), Field(line, "predicted_power"));
  }
  EXPECT_TRUE(Has(r.lines.back(), "\"disagreements\":0"));
  EXPECT_EQ(r.rc, 0);
}

// The bot's run reports to analytics as the game does: the login, then each level's start
// and win, each win with the level reached as a user property (the retention properties come
// when the remote values have been fetched, so they are not counted).
TEST(Autoplay, WritesTheGamesAnalytics) {
  BotRun r = Autoplay("--from 4 --count 2");
  ASSERT_EQ(r.rc, 0) << r.log;
  std::vector<std::string> events;
  int properties = 0;
  for (const std::string& e : r.events)
    if (e == "user_property")
      ++properties;
    else
      events.push_back(e);
  const std::vector<std::string> expected = {"login", "Init_Level_4", "Win_Level_4", "Init_Level_5",
                                             "Win_Level_5"};
  EXPECT_EQ(events, expected);
  EXPECT_GE(properties, 2);
}

TEST(Autoplay, RefusesAFolderWithoutLevels) {
  EXPECT_EQ(Autoplay("--levels /nonexistent-folder").rc, 2);
}

}  // namespace
