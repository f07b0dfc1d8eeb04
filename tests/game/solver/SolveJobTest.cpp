#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestLevels.h"
#include "game/level/LevelFile.h"
#include "game/solver/LevelCheck.h"
#include "game/solver/Solver.h"

namespace game {
namespace {

using testing::ParseOrFail;

std::string ContentDir() {
  const char* env = std::getenv("BRAWNIX_CONTENT_DIR");
  return env && *env ? env : BRAWNIX_SOURCE_CONTENT_DIR;
}

// Runs a job in small slices, as the hint does a frame at a time.
int RunInSlices(SolveJob& job, std::size_t slice) {
  int slices = 1;
  while (!job.Step(slice)) ++slices;
  return slices;
}

// The hint asks again after every drop, from the state the drops made: on
// every shipped level that walk is the solver's own winning order, the one
// the bot proves in the game.
TEST(SolveJob, FromEveryStateOfTheWinningLineGivesItsNextDrop) {
  std::vector<LevelFileRef> files;
  std::string error;
  ASSERT_TRUE(ListLevelFiles(ContentDir() + "/levels", files, error)) << error;
  ASSERT_FALSE(files.empty());
  for (const LevelFileRef& ref : files) {
    LevelParseResult loaded = LoadLevelFile(ref.path);
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    SolveResult whole = Solve(loaded.level);
    ASSERT_TRUE(whole.Winnable()) << ref.name;
    SolveJob job(loaded.level);
    PlayState s = job.Model().Start();
    for (std::size_t i = 0; i < whole.winningOrder.size(); ++i) {
      job.Begin(s);
      RunInSlices(job, 7);
      ASSERT_EQ(job.Status(), SolveStatus::Winnable) << ref.name << " drop " << i;
      ASSERT_TRUE(job.NextDrop().has_value());
      EXPECT_EQ(*job.NextDrop(), whole.winningOrder[i]) << ref.name << " drop " << i;
      ASSERT_TRUE(job.Model().DropOn(s, whole.winningOrder[i]));
    }
    EXPECT_EQ(s.outcome, Outcome::Won) << ref.name;
  }
}

TEST(SolveJob, AStateThePlayerSpoiltIsUnwinnableThoughTheLevelIsNot) {
  // 3 wins by 2, 4, 8; taking the trap first leaves 1, which beats nobody.
  LevelData level = ParseOrFail(R"({"Castles": [{"data": [
      "Commander-1-8", "", "",  "Commander-1-4", "", "",  "Commander-1-2", "", "",
      "Trap-0-2-Subtraction", "", ""]}], "PlayerStat": 3, "Quest": 1})");
  SolveJob job(level);
  PlayState s = job.Model().Start();
  job.Begin(s);
  RunInSlices(job, 1);
  EXPECT_EQ(job.Status(), SolveStatus::Winnable);
  EXPECT_EQ(job.NextDrop(), (Drop{0, 1}));  // the 2 above the trap

  ASSERT_TRUE(job.Model().DropOn(s, Drop{0, 0}));
  ASSERT_EQ(s.outcome, Outcome::Playing);
  job.Begin(s);
  RunInSlices(job, 1);
  EXPECT_EQ(job.Status(), SolveStatus::Unwinnable);
  EXPECT_FALSE(job.NextDrop().has_value());
}

TEST(SolveJob, TakesSlicesAndStopsAtItsStateCap) {
  // Eight independent weapons: every order is a distinct path to the same sums.
  std::string data;
  for (int i = 0; i < 8; ++i) data += std::string(i ? "," : "") + "\"Weapon-1-1-Summation\", \"\", \"\"";
  LevelData level = ParseOrFail(R"({"Castles": [{"data": [)" + data +
                                R"(, "Commander-1-19", "", ""]}], "PlayerStat": 12, "Quest": 1})");
  {
    SolveJob job(level);
    job.Begin(job.Model().Start());
    EXPECT_GT(RunInSlices(job, 3), 10);
    EXPECT_EQ(job.Status(), SolveStatus::Winnable);
    EXPECT_EQ(job.Status(), Solve(level).status);
  }
  SolveOptions capped;
  capped.maxStates = 20;
  SolveJob job(level, capped);
  job.Begin(job.Model().Start());
  RunInSlices(job, 1000);
  EXPECT_TRUE(job.GaveUp());
  EXPECT_EQ(job.Status(), SolveStatus::Unknown);
  EXPECT_FALSE(job.NextDrop().has_value());
  EXPECT_LE(job.States(), 20u);
}

}  // namespace
}  // namespace game
