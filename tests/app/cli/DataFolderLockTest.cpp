// A second launch on a data folder the game is running with says so and exits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Launch {
  int code = -1;
  std::string output;  // stdout and stderr together
};

// Bounded, so that a run that hangs fails instead of holding the test.
Launch Brawnix(const std::string& args) {
  std::string cmd = std::string("timeout -k 5 60 \"") + BRAWNIX_BIN + "\" " + args + " 2>&1";
  Launch r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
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
  EXPECT_NE(reset.output.find("the game is already running with the data folder " + m_dir.string() +
                              "; quit it first"),
            std::string::npos)
      << reset.output;
  EXPECT_TRUE(fs::exists(m_dir / "prefs.db"));
  Launch show = Brawnix("data show --data-dir \"" + m_dir.string() + "\"");
  EXPECT_EQ(show.code, 0) << show.output;
  ::close(held);
  reset = Brawnix("data reset --yes --data-dir \"" + m_dir.string() + "\"");
  EXPECT_EQ(reset.code, 0) << reset.output;
  EXPECT_FALSE(fs::exists(m_dir / "prefs.db"));
}

// The first session's progress is in a backup as soon as the first level is won, and at the
// end: a damaged row then costs that row, not the session.
TEST_F(DataFolder, AFirstSessionLeavesItsProgressInTheNewestBackup) {
  Launch run =
      Brawnix("autoplay --screens --from 1 --count 1 --data-dir \"" + m_dir.string() + "\"");
  ASSERT_EQ(run.code, 0) << run.output;
  fs::remove(m_dir / "prefs.db");
  for (const char* side : {"prefs.db-wal", "prefs.db-shm"}) fs::remove(m_dir / side);
  // The store is gone: the next start brings it back from the newest backup.
  ASSERT_EQ(Headless(m_dir).code, 0);
  Launch show = Brawnix("data show --json --data-dir \"" + m_dir.string() + "\"");
  EXPECT_NE(show.output.find("\"CurrentLevel\": 2"), std::string::npos) << show.output;
  EXPECT_NE(show.output.find("\"Coin\": 100"), std::string::npos) << show.output;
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
  EXPECT_NE(second.output.find("brawnix: the game is already running with the data folder " +
                               dir.string()),
            std::string::npos)
      << second.output;
  EXPECT_FALSE(fs::exists(dir / "prefs.db"));  // it touched nothing

  ::close(held);
  Launch alone = Headless(dir);
  EXPECT_EQ(alone.code, 0) << alone.output;
  EXPECT_TRUE(fs::exists(dir / "prefs.db"));
  fs::remove_all(dir);
}

// An empty --data-dir would quietly mean the default folder; `paths` only looks.
TEST_F(DataFolder, AnEmptyDataFolderIsRefusedAndPathsMakesNoFolder) {
  Launch empty = Brawnix("--headless --frames 1 --data-dir \"\"");
  EXPECT_EQ(empty.code, 2);
  EXPECT_NE(empty.output.find("brawnix: --data-dir: wants a folder, not an empty name"),
            std::string::npos)
      << empty.output;
  Launch sub = Brawnix("data show --data-dir \"\"");
  EXPECT_EQ(sub.code, 2) << sub.output;

  const fs::path later = m_dir / "later" / "brawnix";
  Launch paths = Brawnix("paths --data-dir \"" + later.string() + "\"");
  EXPECT_EQ(paths.code, 0);
  EXPECT_NE(paths.output.find("data:    " + later.string() + " (not made yet)"), std::string::npos)
      << paths.output;
  EXPECT_FALSE(fs::exists(m_dir / "later"));
}

// A full-screen ad holds the game's time still; a run limit still ends the run.
TEST_F(DataFolder, AHeadlessRunEndsOnTimeWhileAnAdIsShown) {
  // Past level 3 the loading screen shows an app-open ad, which nothing closes here.
  auto start = std::chrono::steady_clock::now();
  Launch run = Brawnix("--headless --seconds 6 --level 5 --ads always --data-dir \"" +
                       m_dir.string() + "\"");
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("Displayed app open ad"), std::string::npos) << run.output;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

}  // namespace
