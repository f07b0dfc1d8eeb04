// The headless loop: the same frames as the window, at a fixed step and as
// fast as the machine goes; no window, no sound device.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/backend/Runner.h"
#include "app/backend/Session.h"
#include "app/backend/StartupProbe.h"
#include "engine/audio/Haptics.h"
#include "engine/input/Pointer.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"

namespace app {

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int RunHeadless(GlobalOptions& opts, const SceneBuilder& build, const HeadlessOptions& run) {
  // Explicitly: left to itself SDL would look for a display and a sound card.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::LogHaptics logHaptics;
  engine::HapticsDevice* oldHaptics = run.logHaptics ? engine::SetHaptics(&logHaptics) : nullptr;

  // Only a run that draws gets a device: making one costs a 1080 x 1920
  // surface and the font and image libraries.
  const bool draws = run.render || !run.screenshot.empty();
  std::unique_ptr<engine::RenderDevice> device;
  if (draws) device = engine::RenderDevice::CreateOffscreen(kViewWidth, kViewHeight);
  if (!device && draws) {
    std::fprintf(stderr, "brawnix: no offscreen renderer, cannot draw\n");
    if (run.logHaptics) engine::SetHaptics(oldHaptics);
    return 1;
  }
  g_stop = 0;
  auto oldInt = std::signal(SIGINT, OnSignal);
  auto oldTerm = std::signal(SIGTERM, OnSignal);
  int rc = 0;
  {
    Session session(opts, run, true, device.get());
    auto& render = session.World().System<engine::RenderSystem>();
    if (run.render) render.SetDevice(device.get());
    if (!session.Build(build)) {
      std::fprintf(stderr, "brawnix: the scene could not be built\n");
      rc = 1;
    } else {
      std::vector<Session::Tap> taps;
      while (!session.Finished() && !g_stop) {
        session.DueTaps(taps);
        for (const Session::Tap& t : taps)
          engine::Pointer().Push(t.down ? engine::PointerAction::Down : engine::PointerAction::Up,
                                 t.position);
        // The last step is cut short so a time limit lands exactly.
        double step = kHeadlessStep;
        if (run.seconds >= 0) {
          double left = run.seconds - session.Elapsed();
          if (left < step) step = left;
        }
        session.Tick(static_cast<float>(step));
        ReportFirstFrame();
      }
      if (!run.screenshot.empty()) {
        render.SetDevice(device.get());
        render.RenderPhase();  // draws the state the run ended in
        if (!device->SavePng(run.screenshot)) {
          std::fprintf(stderr, "brawnix: cannot write %s\n", run.screenshot.c_str());
          rc = 1;
        }
      }
    }
    session.End();
    rc = session.ExitCode(rc);
    render.SetDevice(nullptr);
  }
  std::signal(SIGINT, oldInt);
  std::signal(SIGTERM, oldTerm);
  if (run.logHaptics) engine::SetHaptics(oldHaptics);
  return rc;
}

}  // namespace app
