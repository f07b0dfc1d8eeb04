// The binary's manners at the command line: usage errors exit 2 with one line
// that names the problem, real failures say their cause, help shows what
// applies, and a window without a display is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/Processes.h"

namespace fs = std::filesystem;

namespace {

using Outcome = testsupport::ProcessEnd;

// `env` goes before the binary (e.g. "env -u DISPLAY").
Outcome Brawnix(const std::string& args, const std::string& env = "") {
  return testsupport::RunCommand(env + " " + testsupport::Quoted(BRAWNIX_BIN) + " " + args);
}

// Counts newline characters, not pieces of text: "a\nb" gives 1, so a message must end its line to
// be counted.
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
  // Starts with a space so that it can be appended to any arguments. SetUp does not create this
  // folder.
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
      {"--level abc --headless --frames 1", "--level: \"abc\" is not a number"},
      {"--level 1.5 --headless --frames 1", "--level: \"1.5\" is not a number"},
      {"--level 0 --headless --frames 1", "--level: wants a whole number from 1 to 100000"},
      {"screenshot --level abc shot.png", "--level: \"abc\" is not a number"},
      {"levels generate --level abc", "--level: \"abc\" is not a number"},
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
  // Goes unquoted into the arguments below, so the temporary folder's path must contain no spaces.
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
  // The case with the missing content folder names this picture, so it must fail before writing
  // any output.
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
  // Unsets the variable so that a value in the developer's environment cannot replace the source
  // tree folder expected here.
  Outcome built = Brawnix("paths" + Data(), "env -u BRAWNIX_CONTENT_DIR");
  EXPECT_EQ(built.code, 0);
  EXPECT_NE(
      built.out.find(std::string("content: ") + BRAWNIX_SOURCE_CONTENT_DIR + " (source tree)"),
      std::string::npos)
      << built.out;
  EXPECT_NE(built.out.find("data:    " + (dir / "data").string()), std::string::npos);
  // The variable is left as it is here, since the option must win either way. The folder holds no
  // game content; the command only has to report it.
  Outcome given = Brawnix("--content " + dir.string() + " paths" + Data());
  EXPECT_NE(given.out.find("content: " + dir.string() + " (--content)"), std::string::npos)
      << given.out;
}

// Where the data folder is and why, from every source the rule knows; `paths` makes nothing.
TEST_F(DesktopCli, PathsSaysWhyItChoseTheDataFolderAndMakesNothing) {
  const std::string home = (dir / "home").string();
  fs::create_directories(home);
  struct Case {
    std::string env;
    std::string data;
    std::string why;
  };
  const Case cases[] = {
      {"env -u XDG_DATA_HOME HOME=" + home, home + "/.local/share/brawnix",
       "$XDG_DATA_HOME is not set: the home folder's .local/share"},
      {"env XDG_DATA_HOME= HOME=" + home, home + "/.local/share/brawnix",
       "$XDG_DATA_HOME is empty: the home folder's .local/share"},
      {"env XDG_DATA_HOME=rel HOME=" + home, home + "/.local/share/brawnix",
       "$XDG_DATA_HOME is relative (rel), so it is ignored"},
      {"env XDG_DATA_HOME=" + home + "/xdg", home + "/xdg/brawnix", "$XDG_DATA_HOME"},
  };
  for (const Case& c : cases) {
    Outcome r = Brawnix("paths", c.env);
    EXPECT_EQ(r.code, 0) << c.env << ": " << r.err;
    EXPECT_NE(r.out.find("data:    " + c.data + " (" + c.why), std::string::npos)
        << c.env << ": " << r.out;
    EXPECT_NE(r.out.find("; not made yet)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("log:     " + c.data + "/brawnix.log"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_empty(home)) << c.env << ": paths made something";
  }
  Outcome given = Brawnix("paths" + Data());
  EXPECT_NE(given.out.find("data:    " + (dir / "data").string() + " (--data-dir; not made yet)"),
            std::string::npos)
      << given.out;
  EXPECT_FALSE(fs::exists(dir / "data"));
}

// A scripted tap that finds nothing to tap ends the run at once (no limit is needed for it to
// end) with exit 1; so does one whose place another screen covers.
TEST_F(DesktopCli, AScriptedClickWithNoTargetEndsTheRunWithExitOne) {
  Outcome none = Brawnix("--headless --click Nowhere/Button@0.5" + Data(), "timeout 60");
  EXPECT_EQ(none.code, 1) << none.err;
  EXPECT_NE(none.err.find("Scripted click: no active node \"Nowhere/Button\""), std::string::npos)
      << none.err;
  EXPECT_NE(none.err.find("brawnix: 1 scripted click(s) found no target"), std::string::npos)
      << none.err;
  // A later launch stops at the start screen (the first goes straight into level 1). Its
  // start button is a tap like any other, but not once the settings panel lies over it.
  Brawnix("--headless --seconds 2" + Data());
  Outcome ok = Brawnix("--headless --seconds 3 --click Start/ButtonStart/Face@2.5" + Data());
  EXPECT_EQ(ok.code, 0) << ok.err;
  Outcome covered = Brawnix(
      "--headless --click Start/ButtonSetting/Face@2.5 --click Start/ButtonStart/Face@3" + Data(),
      "timeout 60");
  EXPECT_EQ(covered.code, 1) << covered.err;
  EXPECT_NE(covered.err.find("Scripted click: \"Start/ButtonStart/Face\" is covered by"),
            std::string::npos)
      << covered.err;
}

// A player who starts the game from a terminal sees its warnings and errors only; --verbose
// shows every line; the data folder's log file holds every line of the last five runs.
TEST_F(DesktopCli, TheTerminalShowsWarningsTheLogFileKeepsEverything) {
  Outcome quiet = Brawnix("--headless --frames 30" + Data());
  EXPECT_EQ(quiet.code, 0) << quiet.err;
  EXPECT_EQ(quiet.err.find("Reload Skin"), std::string::npos) << quiet.err;
  EXPECT_EQ(quiet.err.find("Level variants"), std::string::npos) << quiet.err;
  Outcome verbose = Brawnix("--headless --frames 30 --verbose" + Data());
  EXPECT_NE(verbose.err.find("Reload Skin"), std::string::npos) << verbose.err;
  // A warning reaches the terminal without --verbose: a scripted click that misses.
  Outcome warned = Brawnix("--headless --click Nowhere@0.1" + Data());
  EXPECT_NE(warned.err.find("Scripted click: no active node"), std::string::npos);
  for (int i = 0; i < 4; ++i) Brawnix("--headless --frames 2" + Data());

  const fs::path log = dir / "data" / "brawnix.log";
  auto read = [](const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  ASSERT_TRUE(fs::exists(log));
  EXPECT_EQ(read(log).rfind("Run started ", 0), 0u) << read(log);
  // Seven runs: this one and the four before are kept; the warned run is the fifth back.
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(fs::exists(log.string() + "." + std::to_string(n)));
  EXPECT_FALSE(fs::exists(log.string() + ".5"));
  EXPECT_NE(read(log.string() + ".4").find("Scripted click: no active node"), std::string::npos);
  EXPECT_NE(read(log.string() + ".4").find("Reload Skin"), std::string::npos)
      << "info lines are in the file without --verbose";
  // Tools leave it alone: they neither write nor turn it over.
  const std::string before = read(log);
  Brawnix("paths" + Data());
  Brawnix("data show" + Data());
  EXPECT_EQ(read(log), before);
  EXPECT_FALSE(fs::exists(log.string() + ".5"));
}

TEST_F(DesktopCli, AWindowWithoutADisplayIsRefused) {
  for (const char* driver : {"offscreen", "dummy", ""}) {
    std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY";
    // The empty entry stands for no driver chosen at all, so the variable is removed. The
    // assignment has to come after the -u options, because env stops reading options at its first
    // operand.
    env += *driver ? std::string(" SDL_VIDEODRIVER=") + driver : " -u SDL_VIDEODRIVER";
    // Without --headless this asks for a window.
    Outcome r = Brawnix("--frames 1" + Data(), env);
    EXPECT_EQ(r.code, 1) << driver << ": " << r.err;
    EXPECT_NE(r.err.find("no display found: run with --headless, or under xvfb-run"),
              std::string::npos)
        << driver << ": " << r.err;
  }
}

}  // namespace
