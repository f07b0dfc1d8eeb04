// The bot plays the real game through its pointer input and must end every
// level as the solver predicts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct BotRun {
  int rc = -1;
  std::vector<std::string> lines;
};

BotRun Autoplay(const std::string& args) {
  std::string cmd = std::string("\"") + BRAWNIX_BIN + "\" autoplay " + args + " 2>/dev/null";
  BotRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p)) {
    std::string line(buf);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    r.lines.push_back(line);
  }
  int status = pclose(p);
  r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

TEST(Autoplay, RefusesAFolderWithoutLevels) {
  EXPECT_EQ(Autoplay("--levels /nonexistent-folder").rc, 2);
}

}  // namespace
