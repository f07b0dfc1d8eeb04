// Runs the real `brawnix screenshot` command.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "support/Processes.h"

namespace {

#ifdef BRAWNIX_BIN
int RunBrawnix(const std::string& args) {
  return testsupport::RunCommand(testsupport::Quoted(BRAWNIX_BIN) + " " + args).code;
}

std::string TempPng(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

// A fresh data folder for one run, so no test touches the player's own (or another's).
struct DataFolder {
  std::string path;
  DataFolder() {
    char tmpl[] = "/tmp/brawnix-shot-XXXXXX";
    if (mkdtemp(tmpl)) path = tmpl;
  }
  ~DataFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string Arg() const { return " --data-dir " + path; }
};

struct Shot {
  int rc = -1;
  std::string out;  // stdout and stderr
};

Shot Screenshot(const std::string& args) {
  testsupport::ProcessEnd run =
      testsupport::RunCommand(testsupport::Quoted(BRAWNIX_BIN) + " " + args + " 2>&1");
  return {run.code, std::move(run.out)};
}

// The colour at a pixel of a PNG, as 0xRRGGBB; 0 when it cannot be read.
Uint32 PixelAt(const std::string& png, int x, int y) {
  SDL_Surface* s = IMG_Load(png.c_str());
  if (!s) return 0;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
  Uint32 c = static_cast<const Uint32*>(rgba->pixels)[y * rgba->pitch / 4 + x] & 0xffffff;
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(s);
  return c;
}

TEST(ScreenshotCommand, WritesAFrameOfTheRequestedSize) {
  std::string out = TempPng("brawnix_shot_test.png");
  std::remove(out.c_str());
  DataFolder data;
  ASSERT_EQ(RunBrawnix("screenshot " + out + " --size 120x200 --seconds 0.5" + data.Arg()), 0);
  SDL_Surface* s = IMG_Load(out.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 120);
  EXPECT_EQ(s->h, 200);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  std::set<Uint32> colours;
  for (int y = 0; y < rgba->h; y += 4)
    for (int x = 0; x < rgba->w; x += 4)
      colours.insert(static_cast<const Uint32*>(rgba->pixels)[y * rgba->pitch / 4 + x]);
  EXPECT_GT(colours.size(), 5u);  // not blank
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(s);
  std::remove(out.c_str());
}

// Without --scene the command takes the game itself, as a player launches it.
TEST(ScreenshotCommand, TheDefaultSceneIsTheGame) {
  DataFolder data;
  const std::string out = data.path + "/shot.png";
  Shot r = Screenshot("screenshot " + out + " --seconds 0.5" + data.Arg());
  ASSERT_EQ(r.rc, 0) << r.out;
  EXPECT_NE(r.out.find("(540x960, game, 0.50 s)"), std::string::npos) << r.out;
  EXPECT_TRUE(std::filesystem::exists(data.path + "/prefs.db"));  // the player's own store
}

// The shot takes --ads as the game does: the banner strip along the bottom is there when every
// ad fills, and with ads off there is neither a banner nor a failed load.
TEST(ScreenshotCommand, TakesTheAdNetworkOfTheRun) {
  struct Case {
    const char* ads;
    bool banner;
  };
  for (const Case c : {Case{"always", true}, Case{"off", false}}) {
    SCOPED_TRACE(c.ads);
    DataFolder data;
    const std::string out = data.path + "/shot.png";
    Shot r = Screenshot("--ads " + std::string(c.ads) + " screenshot " + out + " --seconds 5" +
                        data.Arg());
    ASSERT_EQ(r.rc, 0) << r.out;
    // The banner is a white card across the bottom; the ground there is green.
    const Uint32 at = PixelAt(out, 95, 900);
    const bool white = (at >> 16 & 0xff) > 0xf0 && (at >> 8 & 0xff) > 0xf0 && (at & 0xff) > 0xf0;
    EXPECT_EQ(white, c.banner) << std::hex << at;
    if (!c.banner) EXPECT_EQ(r.out.find("No fill"), std::string::npos) << r.out;
  }
}

TEST(ScreenshotCommand, BadArgumentsFailWithoutWriting) {
  std::string out = TempPng("brawnix_shot_bad.png");
  std::remove(out.c_str());
  // Each entry begins with a space because it is appended straight to the path.
  for (const char* args : {" --size 0x100", " --size 12", " --size 100x", " --seconds -1",
                           " --seconds nan", " --scene no-such-scene"}) {
    SCOPED_TRACE(args);
    EXPECT_NE(RunBrawnix("screenshot " + out + args), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  EXPECT_NE(RunBrawnix("screenshot /no/such/dir/shot.png --seconds 0"), 0);
}
#endif

}  // namespace
