// Where log lines go outside a capture: the terminal (stderr) shows warnings and errors unless
// asked for more, and the run's log file takes every line and keeps the last runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/base/Log.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class LogOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("brawnix_log_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    level = Log::TerminalLevel();
  }
  void TearDown() override {
    Log::CloseFile();
    Log::SetTerminalLevel(level);
    fs::remove_all(dir);
  }
  // What the lines written by `write` put on stderr.
  template <class F>
  std::string Terminal(F&& write) {
    std::fflush(stderr);
    const fs::path file = dir / "stderr.txt";
    int saved = ::dup(2);
    std::FILE* to = std::fopen(file.c_str(), "w");
    ::dup2(::fileno(to), 2);
    write();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(to);
    return Read(file);
  }
  fs::path dir;
  LogLevel level = LogLevel::Warning;
};

TEST_F(LogOutputTest, TheTerminalShowsWarningsAndErrorsUnlessAskedForEverything) {
  Log::SetTerminalLevel(LogLevel::Warning);  // a player's run
  auto lines = [] {
    Log::Info("Reload Skin");
    Log::Warning("careful");
    Log::Error("broken");
  };
  EXPECT_EQ(Terminal(lines), "careful\nbroken\n");
  Log::SetTerminalLevel(LogLevel::Info);  // --verbose
  EXPECT_EQ(Terminal(lines), "Reload Skin\ncareful\nbroken\n");
  Log::SetQuiet(true);  // a bot's quiet stretch wins over --verbose for info lines only
  EXPECT_EQ(Terminal(lines), "careful\nbroken\n");
  Log::SetQuiet(false);
  {
    LogCapture capture;  // a test's capture takes every line, and nothing reaches the terminal
    EXPECT_EQ(Terminal(lines), "");
    EXPECT_EQ(capture.Lines().size(), 3u);
  }
}

TEST_F(LogOutputTest, TheFileTakesEveryLineAndKeepsTheLastRuns) {
  Log::SetTerminalLevel(LogLevel::Warning);
  const fs::path file = dir / "brawnix.log";
  Log::FileOptions keepThree;
  keepThree.keepRuns = 3;
  for (int run = 1; run <= 5; ++run) {
    std::string error;
    ASSERT_TRUE(Log::OpenFile(file, keepThree, error)) << error;
    EXPECT_EQ(Log::FilePath(), file);
    std::string shown = Terminal([run] {
      Log::Info("run " + std::to_string(run));
      Log::Warning("warning of run " + std::to_string(run));
    });
    EXPECT_EQ(shown, "warning of run " + std::to_string(run) + "\n");
    Log::CloseFile();
  }
  EXPECT_EQ(Read(file), "run 5\nwarning of run 5\n");
  EXPECT_EQ(Read(dir / "brawnix.log.1"), "run 4\nwarning of run 4\n");
  EXPECT_EQ(Read(dir / "brawnix.log.2"), "run 3\nwarning of run 3\n");
  EXPECT_FALSE(fs::exists(dir / "brawnix.log.3")) << "three runs are kept, this one included";
  // Lines after the file closed reach only the terminal.
  Terminal([] { Log::Warning("after"); });
  EXPECT_EQ(Read(file), "run 5\nwarning of run 5\n");
}

TEST_F(LogOutputTest, AFullFileSaysSoAndStops) {
  Log::FileOptions small;
  small.maxBytes = 40;
  std::string error;
  ASSERT_TRUE(Log::OpenFile(dir / "brawnix.log", small, error)) << error;
  Terminal([] {
    for (int i = 0; i < 10; ++i) Log::Info("line " + std::to_string(i));
  });
  EXPECT_EQ(Read(dir / "brawnix.log"),
            "line 0\nline 1\nline 2\nline 3\nline 4\n"
            "The log file is full: later lines of this run are not kept\n");
}

// Whatever lies in the file's place, the run goes on with the terminal alone and says why once;
// nothing is written through a link.
TEST_F(LogOutputTest, AFileThatCannotBeUsedIsLeftAlone) {
  const fs::path outside = dir / "outside";
  std::ofstream(outside) << "precious";
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* says;
  };
  const Case cases[] = {
      {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, "is a folder"},
      {"a link", [&](const fs::path& p) { fs::create_symlink(outside, p); }, "symbolic link"},
      {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path sub = dir / c.what;
    fs::create_directories(sub);
    const fs::path file = sub / "brawnix.log";
    // The run before left the same thing as its file too, so it cannot move out of the way.
    c.make(sub / "brawnix.log.1");
    c.make(file);
    std::string error;
    LogCapture capture;
    bool opened = Log::OpenFile(file, error);
    if (!opened) {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
      EXPECT_TRUE(capture.Contains("The log file is not kept this run: "));
    }
    Log::Info("a line");
    Log::CloseFile();
  }
  EXPECT_EQ(Read(outside), "precious");
}

}  // namespace
