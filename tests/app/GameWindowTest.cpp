// The game's window as a player sees it. Runs on SDL's dummy driver here, and
// on a real X display under xvfb-run as its own CTest entry (the GL renderer
// re-creates the window, which only a real display shows).
#include <gtest/gtest.h>

#include "app/backend/GameWindow.h"
#include "app/backend/Runner.h"

namespace {

class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_F(GameWindowTest, KeepsItsMinimumSizeAfterTheRendererIsMade) {
  app::GameWindow win;
  std::string error;
  ASSERT_TRUE(win.Open(false, error)) << error;
  int w = 0, h = 0;
  SDL_GetWindowMinimumSize(win.Window(), &w, &h);
  EXPECT_EQ(w, app::kWindowWidth / 3);
  EXPECT_EQ(h, app::kWindowHeight / 3);
  EXPECT_EQ(SDL_GetWindowFlags(win.Window()) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(GameWindowTest, LetterboxBarsAreBlackWhateverTheSceneClearsTo) {
  app::GameWindow win;
  std::string error;
  ASSERT_TRUE(win.Open(false, error)) << error;
  // A square view in the portrait window: bars above and below it.
  win.Device()->SetLogicalSize(1080, 1080);
  win.Device()->Clear({1, 0, 0, 1});
  SDL_Renderer* r = win.Renderer();
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r, &ow, &oh);
  SDL_RenderSetLogicalSize(r, 0, 0);  // read in output pixels
  auto pixel = [r](int x, int y) {
    SDL_Rect at{x, y, 1, 1};
    Uint32 px = 0;
    SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_ARGB8888, &px, 4);
    return px & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(ow / 2, 2), 0x000000u);       // bar
  EXPECT_EQ(pixel(ow / 2, oh - 3), 0x000000u);  // bar
  EXPECT_EQ(pixel(ow / 2, oh / 2), 0xFF0000u);  // the view
}

TEST(GameWindow, NamesSdlsStandInsForADisplay) {
  EXPECT_TRUE(app::IsVirtualVideoDriver("offscreen"));
  EXPECT_TRUE(app::IsVirtualVideoDriver("dummy"));
  EXPECT_FALSE(app::IsVirtualVideoDriver("x11"));
  EXPECT_FALSE(app::IsVirtualVideoDriver("wayland"));
  EXPECT_FALSE(app::IsVirtualVideoDriver(nullptr));
}

}  // namespace
