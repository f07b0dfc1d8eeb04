#pragma once
// The ways the game runs, sharing one frame loop and one scene builder:
//   RunWindow   - an SDL2 window (portrait 540 x 960, resizable, letterboxed),
//                 mouse or touch as the pointer, sound when there is a device;
//   RunHeadless - no window and no sound, a fixed 1/60 s step, as fast as it
//                 goes, with an offscreen renderer for screenshots;
//   RunWeb      - the web build only: the page's canvas, the browser's
//                 animation frame, one thread; it never returns.
// Both draw a 1080 x 1920 game view: pointer positions, cameras and the
// canvas see the same pixels in either mode.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandRegistry.h"
#include "app/backend/AppServices.h"
#include "app/backend/RunProfile.h"
#include "engine/base/Math.h"

namespace engine {
class World;
}

namespace app {

// Builds the scene into a fresh world; false when it cannot (the run ends
// with an error).
using SceneBuilder = std::function<bool(engine::World&, AppServices&)>;

// A scripted tap, for tests, bots and checks under a virtual display: at game
// time `time` press at a game-view pixel, or at the centre of a node found
// by path (a UI node's rectangle, or a world node through the main camera),
// and release one frame later.
struct ScriptedClick {
  double time = 0.5;
  std::optional<engine::Vec2> position;
  std::string nodePath;
};
// "540,960", "540,960@2.5", "Canvas/Button@1" -> a click; nullopt when the
// text is neither.
std::optional<ScriptedClick> ParseClick(const std::string& text);

struct RunOptions {
  int frames = -1;      // stop after this many frames (-1: no limit)
  double seconds = -1;  // stop after this much run time, which an ad does not hold (-1: none)
  std::vector<ScriptedClick> clicks;
  bool render = false;      // headless: draw every frame offscreen
  std::string screenshot;   // headless: draw the last frame and save it here
  bool logHaptics = false;  // write vibration requests to the log
  bool fullscreen = false;  // window: start fullscreen (F11 and Alt+Enter switch)
  // Window: run on SDL's dummy or offscreen driver instead of refusing (tests).
  bool virtualDisplayOk = false;
  // Called with the world just before it is torn down (tests look inside).
  std::function<void(engine::World&)> beforeExit;
  // How the run differs from the player's game: only the bot's direct path does.
  RunProfile profile;
  // Headless: the size of the offscreen frame, in pixels, which the pointer then maps to
  // (0: the game view's, 1080 x 1920).
  int drawWidth = 0, drawHeight = 0;
};
using HeadlessOptions = RunOptions;

inline constexpr int kViewWidth = 1080;
inline constexpr int kViewHeight = 1920;
inline constexpr int kWindowWidth = 540;
inline constexpr int kWindowHeight = 960;
inline constexpr double kHeadlessStep = 1.0 / 60.0;

int RunWindow(GlobalOptions& opts, const SceneBuilder& build, const RunOptions& run = {});
int RunHeadless(GlobalOptions& opts, const SceneBuilder& build, const HeadlessOptions& run);
#ifdef __EMSCRIPTEN__
int RunWeb(GlobalOptions& opts, const SceneBuilder& build, const RunOptions& run);
#endif

}  // namespace app
