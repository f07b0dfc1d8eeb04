// The window loop on SDL2: a portrait window letterboxed to the 9:16 game
// view, real frame times, sound when the machine has it.
#include <SDL2/SDL.h>

#include <cstdio>
#include <string>
#include <thread>

#include "app/backend/GameWindow.h"
#include "app/backend/Runner.h"
#include "app/backend/SdlInput.h"
#include "app/backend/Session.h"
#include "app/backend/SoundProbe.h"
#include "app/backend/StartupProbe.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Haptics.h"
#include "engine/base/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/OpenUrl.h"

namespace app {

namespace {

class SdlUrlOpener final : public engine::UrlOpener {
 public:
  bool Open(const std::string& address) override { return SDL_OpenURL(address.c_str()) == 0; }
};

// Scripted taps go through SDL's queue like real clicks, so they take the
// same path (window to game-view mapping, filtering) as a hand on the mouse.
void PushTap(SDL_Window* window, SDL_Renderer* renderer, const Session::Tap& t) {
  int wx = 0, wy = 0;
  SDL_RenderLogicalToWindow(renderer, t.position.x, t.position.y, &wx, &wy);
  SDL_Event e{};
  e.type = t.down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = SDL_GetWindowID(window);
  e.button.which = 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = t.down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = wx;
  e.button.y = wy;
  SDL_PushEvent(&e);
}

struct SdlVideo {
  bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  ~SdlVideo() {
    if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
};

// Looking for a sound device takes a while, so it runs while the window and
// its renderer are made; a machine with nothing to play on is not asked at
// all (SoundProbe.h). Nothing touches the sound device before Wait().
class AudioOpening {
 public:
  AudioOpening() {
    if (MachineMayHaveSound())
      m_thread = std::thread([] { engine::OpenAudio(); });
    else
      engine::Log::Info("No sound: no sound device or sound server on this machine");
  }
  void Wait() {
    if (m_thread.joinable()) m_thread.join();
  }
  ~AudioOpening() {
    Wait();
    engine::CloseAudio();
  }

 private:
  std::thread m_thread;
};

}  // namespace

int RunWindow(GlobalOptions& opts, const SceneBuilder& build, const RunOptions& run) {
  SdlVideo video;
  if (!video.ok || (!run.virtualDisplayOk && IsVirtualVideoDriver(SDL_GetCurrentVideoDriver()))) {
    // Without this SDL would run the game on its offscreen driver, unseen, for ever.
    std::fprintf(stderr, "%s\n", kNoDisplay);
    return 1;
  }
  AudioOpening audio;  // false: no sound, and that is fine
  GameWindow win;
  std::string error;
  if (!win.Open(run.fullscreen, error)) {
    std::fprintf(stderr, "brawnix: %s (try --headless)\n", error.c_str());
    return 1;
  }
  engine::RenderDevice* device = win.Device();
  audio.Wait();
  engine::OpenHaptics();  // false: nothing SDL can vibrate
  SdlUrlOpener opener;
  engine::UrlOpener* oldOpener = engine::SetUrlOpener(&opener);
  engine::LogHaptics logHaptics;
  engine::HapticsDevice* oldHaptics = run.logHaptics ? engine::SetHaptics(&logHaptics) : nullptr;
  int rc = 0;
  {
    Session session(opts, run, false, device);
    auto& render = session.World().System<engine::RenderSystem>();
    render.SetDevice(device);
    SdlInput input(session.World(), device->Size());
    input.SetWindow(win.Window());
    input.SetFullscreen(run.fullscreen);
    if (!session.Build(build)) {
      std::fprintf(stderr, "brawnix: the scene could not be built\n");
      rc = 1;
    } else {
      std::vector<Session::Tap> taps;
      Uint64 freq = SDL_GetPerformanceFrequency();
      Uint64 last = SDL_GetPerformanceCounter();
      bool quitPushed = false;
      SDL_Event e;
      while (!input.QuitRequested()) {
        while (SDL_PollEvent(&e)) input.Handle(e);
        if (input.QuitRequested()) break;
        if (input.Minimised()) {
          // Nothing to show: sleep until something happens.
          SDL_WaitEventTimeout(nullptr, 100);
          last = SDL_GetPerformanceCounter();
          continue;
        }
        session.DueTaps(taps);
        for (const Session::Tap& t : taps) PushTap(win.Window(), win.Renderer(), t);
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = double(now - last) / double(freq);
        last = now;
        session.Tick(static_cast<float>(dt));
        engine::UpdateHaptics();
        ReportFirstFrame();
        // Limits and a scene's own quit close the window the way a user does.
        if (session.Finished() && !quitPushed) {
          SDL_Event quit{};
          quit.type = SDL_QUIT;
          SDL_PushEvent(&quit);
          quitPushed = true;
        }
        // Without a working vsync (virtual displays) keep to about 60 frames a second.
        double spent = double(SDL_GetPerformanceCounter() - now) / double(freq);
        if (spent < kHeadlessStep) SDL_Delay(Uint32((kHeadlessStep - spent) * 1000.0));
      }
    }
    session.End();
    rc = session.ExitCode(rc);
    render.SetDevice(nullptr);
  }
  engine::SetUrlOpener(oldOpener);
  if (run.logHaptics) engine::SetHaptics(oldHaptics);
  engine::CloseHaptics();
  return rc;
}

}  // namespace app
