// The bot through the screens: start button, play, the complete screen's
// collect or more-gold button, by taps; the saved balance after each level
// rises by exactly the reward the screen showed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Processes.h"

namespace {

struct BotRun {
  int rc = -1;
  std::vector<std::string> lines;
  std::vector<std::string> events;  // the names in analytics.jsonl, in order
};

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

// The ad events in order.
std::vector<std::string> AdEvents(const BotRun& r) {
  std::vector<std::string> out;
  for (const std::string& e : r.events)
    if (e.find("Ads") != std::string::npos) out.push_back(e);
  return out;
}

// Runs the binary; the data folder is kept (and `then`, a second command, runs in it) when
// asked.
BotRun AutoplayScreens(const std::string& ads, const std::string& args,
                       const std::string& then = {}) {
  char tmpl[] = "/tmp/brawnix-autoplay-screens-XXXXXX";
  BotRun r;
  if (!mkdtemp(tmpl)) return r;
  const std::string bin = testsupport::Quoted(BRAWNIX_BIN);
  std::string cmd = bin + " --data-dir " + tmpl + " --ads " + ads + " autoplay --screens " + args;
  if (!then.empty()) cmd += " 2>/dev/null; " + bin + " --data-dir " + tmpl + " " + then;
  testsupport::ProcessEnd run = testsupport::RunCommand(cmd);
  r.rc = run.code;
  r.lines = run.Lines();
  r.events = EventNames(std::string(tmpl) + "/analytics.jsonl");
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
  return r;
}

bool Has(const std::string& line, const std::string& part) {
  return line.find(part) != std::string::npos;
}

long Coins(const std::string& line) {
  std::size_t at = line.find("\"coins\":");
  return at == std::string::npos ? -1 : std::atol(line.c_str() + at + 8);
}

// The rise of the balance level after level, from a fresh data folder.
std::vector<long> Rises(const BotRun& r) {
  std::vector<long> rises;
  long last = 0;
  for (std::size_t i = 0; i + 1 < r.lines.size(); ++i) {
    long c = Coins(r.lines[i]);
    rises.push_back(c - last);
    last = c;
  }
  return rises;
}

TEST(AutoplayScreens, CollectsExactlyOneHundredPerWin) {
  BotRun r = AutoplayScreens("always", "--from 1 --count 12");
  ASSERT_EQ(r.lines.size(), 13u);
  for (int i = 0; i < 12; ++i) {
    const std::string& line = r.lines[static_cast<std::size_t>(i)];
    SCOPED_TRACE(line);
    EXPECT_TRUE(Has(line, "\"level\":" + std::to_string(i + 1) + ","));
    EXPECT_TRUE(Has(line, "\"result\":\"win\""));
    EXPECT_EQ(Coins(line), 100L * (i + 1));
  }
  EXPECT_TRUE(Has(r.lines.back(), "\"wins\":12"));
  EXPECT_TRUE(Has(r.lines.back(), "\"coin_errors\":0"));
  // Collecting asks for an interstitial; those shown (one per 35 s at most) reach analytics.
  const std::vector<std::string> ads = AdEvents(r);
  EXPECT_FALSE(ads.empty());
  for (const std::string& e : ads) EXPECT_EQ(e, "InterAds");
  EXPECT_EQ(r.rc, 0);
}

TEST(AutoplayScreens, WatchingTheAdPaysTheMultiplierOnce) {
  BotRun r = AutoplayScreens("always", "--watch-ads --from 3 --count 10");
  ASSERT_EQ(r.lines.size(), 11u);
  int multiplied = 0;
  for (long rise : Rises(r)) {
    SCOPED_TRACE(rise);
    // x2 to x5 when the ad paid; the plain 100 when none had loaded yet.
    EXPECT_TRUE(rise == 100 || rise == 200 || rise == 300 || rise == 400 || rise == 500);
    multiplied += rise > 100;
  }
  EXPECT_GE(multiplied, 8);
  // Each paid ad sends the screen's reward event, then the ads manager's.
  std::vector<std::string> expected;
  for (int i = 0; i < multiplied; ++i) {
    expected.push_back("RewardAds_DoubleGold");
    expected.push_back("RewardAds_ALL");
  }
  EXPECT_EQ(AdEvents(r), expected);
  EXPECT_TRUE(Has(r.lines.front(), "\"level\":3,"));
  EXPECT_TRUE(Has(r.lines.back(), "\"coin_errors\":0"));
  EXPECT_EQ(r.rc, 0);
}

TEST(AutoplayScreens, WithoutAdsTheMoreGoldButtonGivesNothingAndTheBotCollects) {
  BotRun r = AutoplayScreens("off", "--watch-ads --from 1 --count 4");
  ASSERT_EQ(r.lines.size(), 5u);
  for (long rise : Rises(r)) EXPECT_EQ(rise, 100);
  EXPECT_EQ(r.rc, 0);
}

// After the levels the bot buys in the shop, spins the wheel and switches the sound, all by
// taps; the data tool reads each change back from the saved store.
TEST(AutoplayScreens, ShopWheelAndSettingsChangeTheSavedData) {
  BotRun r = AutoplayScreens("always", "--economy --from 1 --count 3", "data show --json");
  ASSERT_GE(r.lines.size(), 5u);
  const std::string& tour = r.lines[3];
  EXPECT_TRUE(Has(tour, "\"economy\":true")) << tour;
  EXPECT_FALSE(Has(tour, "\"bought\":\"\"")) << tour;
  EXPECT_TRUE(Has(tour, "\"spun\":true")) << tour;
  EXPECT_TRUE(Has(tour, "\"sound_on\":false")) << tour;
  std::string saved;
  for (std::size_t i = 5; i < r.lines.size(); ++i) saved += r.lines[i];
  EXPECT_TRUE(Has(saved, "\"SoundOn\": false")) << saved;
  EXPECT_TRUE(Has(saved, "\"FreeSpinTime\": \"2")) << saved;  // a date-time text
  std::string avatar = tour.substr(tour.find("\"bought\":\"") + 10);
  avatar = avatar.substr(0, avatar.find('"'));
  std::size_t entry = saved.find("\"avatar\": \"" + avatar + "\"");
  ASSERT_NE(entry, std::string::npos) << avatar;
  const std::string record = saved.substr(entry, saved.find('}', entry) - entry);
  EXPECT_TRUE(Has(record, "\"unlocked\": true")) << record;
}

}  // namespace
