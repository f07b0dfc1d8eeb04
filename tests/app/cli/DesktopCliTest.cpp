// The binary's manners at the command line: usage errors exit 2 with one line
// that names the problem, real failures say their cause, help shows what
// applies, and a window without a display is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/Processes.h"

namespace fs = std::filesystem;

namespace {

using Outcome = testsupport::ProcessEnd;

// `env` goes before the binary (e.g. "env -u DISPLAY").
Outcome Brawnix(const std::string& args, const std::string& env = "") {
  return testsupport::RunCommand(env + " " + testsupport::Quoted(BRAWNIX_BIN) + " " + args);
}

int Lines(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

class DesktopCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("brawnix_desktop_cli_" + std::to_string(getpid()));
    fs::create_directories(dir / "empty");
    fs::create_directories(dir / "taken.png");  // a folder by a picture's name
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Data() const { return " --data-dir \"" + (dir / "data").string() + "\""; }
  fs::path dir;
};

TEST_F(DesktopCli, UsageErrorsExitTwoWithOneLineNamingTheProblem) {
  struct Case {
    std::string args;
    std::string says;
  };
  const Case cases[] = {
      {"--seed -1", "--seed: wants a whole number"},
      {"--seed 18446744073709551616", "--seed: wants a whole number"},
      {"--seed 12abc", "--seed: wants a whole number"},
      {"--seconds abc", "\"abc\" is not a finite number"},
      {"--seconds nan", "\"nan\" is not a finite number"},
      {"--seconds inf", "\"inf\" is not a finite number"},
      {"--seconds -1", "--seconds: wants 0 to"},
      {"--frames -3", "--frames: wants a whole number"},
      {"--no-such-option", "no-such-option"},
      {"no-such-command", "no-such-command"},
      {"levels", "subcommand is required"},
      {"levels check --ahead x", "--ahead"},
      {"screenshot", "OUT is required"},
      {"screenshot --seconds nan shot.png", "\"nan\" is not a finite number"},
      {"screenshot shot.jpg", "give a name ending in .png"},
      {"--headless --frames 1 --screenshot shot.bmp", "give a name ending in .png"},
      {"--frames 1 --render", "need --headless"},
      {"--headless --fullscreen --frames 1", "--fullscreen needs a window"},
      {"--click nowhere@x --headless --frames 1", "--click wants"},
  };
  for (const Case& c : cases) {
    Outcome r = Brawnix(c.args + Data());
    EXPECT_EQ(r.code, 2) << c.args << ": " << r.err;
    EXPECT_EQ(Lines(r.err), 1) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
  }
}

TEST_F(DesktopCli, FailuresNameTheirCause) {
  struct Case {
    std::string args;
    std::string says;
  };
  const std::string d = dir.string();
  const Case cases[] = {
      {"screenshot /no/such/folder/shot.png",
       "cannot write /no/such/folder/shot.png: No such file"},
      {"screenshot " + d + "/taken.png", "Is a directory"},
      {"--headless --frames 1 --screenshot " + d + "/taken.png", "Is a directory"},
      {"--content " + d + "/gone screenshot " + d + "/shot.png",
       "no content folder at " + d + "/gone (--content)"},
      {"--content " + d + "/gone --headless --frames 1",
       "no content folder at " + d + "/gone (--content)"},
      {"levels check " + d + "/empty", "no level files in " + d + "/empty"},
  };
  for (const Case& c : cases) {
    Outcome r = Brawnix(c.args + Data());
    EXPECT_EQ(r.code, 1) << c.args << ": " << r.err;
    EXPECT_EQ(Lines(r.err), 1) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
  }
  EXPECT_FALSE(fs::exists(dir / "shot.png"));
}

TEST_F(DesktopCli, SubcommandHelpListsTheGlobalOptions) {
  for (const char* sub : {"levels check", "levels generate", "screenshot", "paths"}) {
    Outcome r = Brawnix(std::string(sub) + " --help");
    EXPECT_EQ(r.code, 0) << sub;
    for (const char* opt : {"--data-dir", "--content", "--seed"})
      EXPECT_NE(r.out.find(opt), std::string::npos) << sub << " help lacks " << opt;
  }
  EXPECT_EQ(Brawnix("--version").code, 0);
}

TEST_F(DesktopCli, PathsSaysWhichContentFolderIsUsedAndWhy) {
  Outcome built = Brawnix("paths" + Data(), "env -u BRAWNIX_CONTENT_DIR");
  EXPECT_EQ(built.code, 0);
  EXPECT_NE(
      built.out.find(std::string("content: ") + BRAWNIX_SOURCE_CONTENT_DIR + " (source tree)"),
      std::string::npos)
      << built.out;
  EXPECT_NE(built.out.find("data:    " + (dir / "data").string()), std::string::npos);
  Outcome given = Brawnix("--content " + dir.string() + " paths" + Data());
  EXPECT_NE(given.out.find("content: " + dir.string() + " (--content)"), std::string::npos)
      << given.out;
}

TEST_F(DesktopCli, AWindowWithoutADisplayIsRefused) {
  for (const char* driver : {"offscreen", "dummy", ""}) {
    std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY";
    env += *driver ? std::string(" SDL_VIDEODRIVER=") + driver : " -u SDL_VIDEODRIVER";
    Outcome r = Brawnix("--frames 1" + Data(), env);
    EXPECT_EQ(r.code, 1) << driver << ": " << r.err;
    EXPECT_NE(r.err.find("no display found: run with --headless, or under xvfb-run"),
              std::string::npos)
        << driver << ": " << r.err;
  }
}

}  // namespace
