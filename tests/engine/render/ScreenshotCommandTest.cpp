// Runs the real `brawnix screenshot` command.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

#ifdef BRAWNIX_BIN
// Goes through the shell, which splits args into words: one string can carry several options, but
// a path in it must not contain spaces. Returns the exit status, or -1 when the process did not
// exit normally.
int RunBrawnix(const std::string& args) {
  std::string cmd = std::string("\"") + BRAWNIX_BIN + "\" " + args + " >/dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string TempPng(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

TEST(ScreenshotCommand, WritesAFrameOfTheRequestedSize) {
  std::string out = TempPng("brawnix_shot_test.png");
  // A file left by an earlier run would otherwise pass for this run's output.
  std::remove(out.c_str());
  ASSERT_EQ(RunBrawnix("screenshot " + out + " --size 120x200 --seconds 0.5"), 0);
  SDL_Surface* s = IMG_Load(out.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 120);
  EXPECT_EQ(s->h, 200);
  // Reading pixels as Uint32 needs four bytes each, whatever format the PNG loaded as.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  std::set<Uint32> colours;
  // Every fourth pixel both ways, 30 x 50 = 1500 samples here. The pitch is in bytes, hence the
  // division by 4.
  for (int y = 0; y < rgba->h; y += 4)
    for (int x = 0; x < rgba->w; x += 4)
      colours.insert(static_cast<const Uint32*>(rgba->pixels)[y * rgba->pitch / 4 + x]);
  EXPECT_GT(colours.size(), 5u);  // not blank
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(s);
  std::remove(out.c_str());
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
