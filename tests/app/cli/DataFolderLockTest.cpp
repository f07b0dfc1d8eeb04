// A second launch on a data folder the game is running with says so and exits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Launch {
  int code = -1;
  std::string output;  // stdout and stderr together
};

Launch Headless(const fs::path& dataDir) {
  std::string cmd = std::string("\"") + BRAWNIX_BIN + "\" --headless --frames 1 --data-dir \"" +
                    dataDir.string() + "\" 2>&1";
  Launch r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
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

}  // namespace
