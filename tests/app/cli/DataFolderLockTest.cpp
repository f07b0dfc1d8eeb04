// A second launch on a data folder the game is running with says so and exits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/Processes.h"

namespace fs = std::filesystem;

namespace {

// Standard output and standard error together, in `out`.
using Launch = testsupport::ProcessEnd;

// Bounded, so that a run that hangs fails instead of holding the test.
Launch Brawnix(const std::string& args) {
  return testsupport::RunCommand("timeout -k 5 60 " + testsupport::Quoted(BRAWNIX_BIN) + " " +
                                 args + " 2>&1");
}

Launch Headless(const fs::path& dataDir) {
  return Brawnix("--headless --frames 1 --data-dir \"" + dataDir.string() + "\"");
}

class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            ("brawnix-folder-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  fs::path m_dir;
};

// The reset moves the live store aside: never under a running game, which would go on
// writing into the moved file while the next start began anew.
TEST_F(DataFolder, ResetRefusesWhileTheGameRunsAndShowOnlyReads) {
  ASSERT_EQ(Headless(m_dir).code, 0);
  int held = ::open((m_dir / "prefs.db.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  Launch reset = Brawnix("data reset --yes --data-dir \"" + m_dir.string() + "\"");
  EXPECT_EQ(reset.code, 1);
  EXPECT_NE(reset.out.find("the game is already running with the data folder " + m_dir.string() +
                           "; quit it first"),
            std::string::npos)
      << reset.out;
  EXPECT_TRUE(fs::exists(m_dir / "prefs.db"));
  Launch show = Brawnix("data show --data-dir \"" + m_dir.string() + "\"");
  EXPECT_EQ(show.code, 0) << show.out;
  ::close(held);
  reset = Brawnix("data reset --yes --data-dir \"" + m_dir.string() + "\"");
  EXPECT_EQ(reset.code, 0) << reset.out;
  EXPECT_FALSE(fs::exists(m_dir / "prefs.db"));
}

// The first session's progress is in a backup as soon as the first level is won, and at the
// end: a damaged row then costs that row, not the session.
TEST_F(DataFolder, AFirstSessionLeavesItsProgressInTheNewestBackup) {
  Launch run =
      Brawnix("autoplay --screens --from 1 --count 1 --data-dir \"" + m_dir.string() + "\"");
  ASSERT_EQ(run.code, 0) << run.out;
  fs::remove(m_dir / "prefs.db");
  for (const char* side : {"prefs.db-wal", "prefs.db-shm"}) fs::remove(m_dir / side);
  // The store is gone: the next start brings it back from the newest backup.
  ASSERT_EQ(Headless(m_dir).code, 0);
  Launch show = Brawnix("data show --json --data-dir \"" + m_dir.string() + "\"");
  EXPECT_NE(show.out.find("\"CurrentLevel\": 2"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("\"Coin\": 100"), std::string::npos) << show.out;
}

TEST(DataFolderLock, ASecondLaunchSaysTheGameIsRunningAndExits) {
  fs::path dir = fs::temp_directory_path() / ("brawnix-lock-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The running game, as far as the lock goes.
  int held = ::open((dir / "prefs.db.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  Launch second = Headless(dir);
  EXPECT_EQ(second.code, 1);
  EXPECT_NE(
      second.out.find("brawnix: the game is already running with the data folder " + dir.string()),
      std::string::npos)
      << second.out;
  EXPECT_FALSE(fs::exists(dir / "prefs.db"));  // it touched nothing

  ::close(held);
  Launch alone = Headless(dir);
  EXPECT_EQ(alone.code, 0) << alone.out;
  EXPECT_TRUE(fs::exists(dir / "prefs.db"));
  fs::remove_all(dir);
}

// An empty --data-dir would quietly mean the default folder; `paths` only looks.
TEST_F(DataFolder, AnEmptyDataFolderIsRefusedAndPathsMakesNoFolder) {
  Launch empty = Brawnix("--headless --frames 1 --data-dir \"\"");
  EXPECT_EQ(empty.code, 2);
  EXPECT_NE(empty.out.find("brawnix: --data-dir: wants a folder, not an empty name"),
            std::string::npos)
      << empty.out;
  Launch sub = Brawnix("data show --data-dir \"\"");
  EXPECT_EQ(sub.code, 2) << sub.out;

  const fs::path later = m_dir / "later" / "brawnix";
  Launch paths = Brawnix("paths --data-dir \"" + later.string() + "\"");
  EXPECT_EQ(paths.code, 0);
  EXPECT_NE(paths.out.find("data:    " + later.string() + " (--data-dir; not made yet)"),
            std::string::npos)
      << paths.out;
  EXPECT_FALSE(fs::exists(m_dir / "later"));
}

// A full-screen ad holds the game's time still; a run limit still ends the run.
TEST_F(DataFolder, AHeadlessRunEndsOnTimeWhileAnAdIsShown) {
  // Past level 3 the loading screen shows an app-open ad, which nothing closes here.
  auto start = std::chrono::steady_clock::now();
  Launch run = Brawnix("--headless --seconds 6 --level 5 --ads always --data-dir \"" +
                       m_dir.string() + "\"");
  EXPECT_EQ(run.code, 0) << run.out;
  // The ad's own line is an info line: in the run's log file, not on the terminal.
  std::ifstream logFile(m_dir / "brawnix.log");
  std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("Displayed app open ad"), std::string::npos) << log;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

}  // namespace
