// The browser loop (Emscripten): the canvas is the window, the page's
// animation frame drives the frames, and everything runs on the one thread
// a page has. The sound device opens on the first touch, since browsers
// start sound only after a gesture; the page's own script (app/web/pre.js)
// keeps the data folder in the browser's storage and turns the browser's
// back into the back key.
#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/backend/GameWindow.h"
#include "app/backend/NextMoveProbe.h"
#include "app/backend/Runner.h"
#include "app/backend/SdlInput.h"
#include "app/backend/Session.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Haptics.h"
#include "engine/base/Log.h"
#include "engine/input/BackKey.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/OpenUrl.h"

namespace app {

namespace {

class SdlUrlOpener final : public engine::UrlOpener {
 public:
  bool Open(const std::string& address) override { return SDL_OpenURL(address.c_str()) == 0; }
};

// Everything a frame needs; made once and kept for the page's life (a page
// is closed, never returned from).
struct WebRun {
  RunOptions run;
  GameWindow window;
  SdlUrlOpener opener;
  std::unique_ptr<Session> session;
  std::unique_ptr<SdlInput> input;
  std::vector<Session::Tap> taps;
  NextMoveProbe probe;
  std::string probeText;
  double last = 0;
  bool audioOpened = false;
  long frames = 0;
  // How long the last frames took to compute, for the frame-time budget.
  static constexpr int kCostFrames = 120;
  double cost[kCostFrames] = {};
};

WebRun* g_web = nullptr;

void PushTap(WebRun& w, const Session::Tap& t) {
  int wx = 0, wy = 0;
  SDL_RenderLogicalToWindow(w.window.Renderer(), t.position.x, t.position.y, &wx, &wy);
  SDL_Event e{};
  e.type = t.down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = SDL_GetWindowID(w.window.Window());
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = t.down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = wx;
  e.button.y = wy;
  SDL_PushEvent(&e);
}

bool IsGesture(const SDL_Event& e) {
  return e.type == SDL_FINGERDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_KEYDOWN;
}

void Frame(void* arg) {
  WebRun& w = *static_cast<WebRun*>(arg);
  const double began = emscripten_get_now();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (!w.audioOpened && IsGesture(e)) {
      w.audioOpened = true;
      if (!engine::OpenAudio()) engine::Log::Info("No sound: the browser gave no sound device");
    }
    w.input->Handle(e);
  }
  // A page cannot close itself: a quit (Escape with nothing to go back
  // from) is left to the browser's own back, which leaves the page.
  w.session->DueTaps(w.taps);
  for (const Session::Tap& t : w.taps) PushTap(w, t);
  double now = emscripten_get_now();
  double dt = (now - w.last) / 1000.0;
  w.last = now;
  w.session->Tick(static_cast<float>(dt));
  engine::UpdateHaptics();
  w.cost[w.frames % WebRun::kCostFrames] = emscripten_get_now() - began;
  ++w.frames;
  // The page stores the data folder when this frame changed it.
  EM_ASM({
    if (Module.brawnixAfterFrame) Module.brawnixAfterFrame();
  });
  if (w.session->Finished()) {
    w.session->End();
    emscripten_cancel_main_loop();
  }
}

// The page hidden or shown again: the application pause, sent at once, since a hidden page
// gets no more frames to read SDL's events in.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (g_web && g_web->input) g_web->input->SetPageHidden(e->hidden != 0);
  return EM_FALSE;
}

// A start that fails says why on the page, not only in the browser's console.
int Failed(const std::string& why) {
  std::fprintf(stderr, "brawnix: %s\n", why.c_str());
  EM_ASM({ if (Module.brawnixFailed) Module.brawnixFailed('The game cannot start: ' + UTF8ToString($0)); },
         why.c_str());
  return 1;
}

// Game-view pixels to the canvas's CSS pixels, as a touch there would land.
engine::Vec2 ToCanvas(WebRun& w, engine::Vec2 p) {
  int wx = 0, wy = 0;
  SDL_RenderLogicalToWindow(w.window.Renderer(), p.x, p.y, &wx, &wy);
  return {float(wx), float(wy)};
}

}  // namespace

int RunWeb(GlobalOptions& opts, const SceneBuilder& build, const RunOptions& run) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return Failed(std::string("cannot start SDL: ") + SDL_GetError());
  auto w = std::make_unique<WebRun>();
  w->run = run;
  std::string error;
  if (!w->window.Open(false, error)) return Failed(error);
  engine::RenderDevice* device = w->window.Device();
  engine::OpenHaptics();
  w->session = std::make_unique<Session>(opts, w->run, false, device);
  w->session->World().System<engine::RenderSystem>().SetDevice(device);
  w->input = std::make_unique<SdlInput>(w->session->World(), device->Size());
  w->input->SetWindow(w->window.Window());
  if (!w->session->Build(build)) return Failed("the scene could not be built");
  engine::SetUrlOpener(&w->opener);
  w->last = emscripten_get_now();
  g_web = w.release();
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
  // 0: the browser's own frame rate; 1: never return, the page goes on.
  emscripten_set_main_loop_arg(Frame, g_web, 0, 1);
  return 0;
}

}  // namespace app

// Called by the page's script.
extern "C" {

// The browser's back: the screens' back handlers take it, or 0 when none
// does (the page then lets the browser go back).
EMSCRIPTEN_KEEPALIVE int brawnix_web_back() {
  return app::g_web && engine::BackKey().Press() ? 1 : 0;
}

// For the browser test: the next move as JSON, its places in the canvas's CSS pixels.
EMSCRIPTEN_KEEPALIVE const char* brawnix_web_next_move() {
  if (!app::g_web) return "{\"kind\":\"wait\"}";
  app::WebRun& w = *app::g_web;
  app::NextMove m = w.probe.Next(w.session->World());
  m.press = app::ToCanvas(w, m.press);
  m.drop = app::ToCanvas(w, m.drop);
  w.probeText = app::NextMoveProbe::Json(m);
  return w.probeText.c_str();
}

// For the browser test: "[x,y]", the canvas CSS pixels of the button at a node path, or "null"
// when no one could press it now.
EMSCRIPTEN_KEEPALIVE const char* brawnix_web_button(const char* path) {
  engine::Vec2 at;
  if (!app::g_web || !path ||
      !app::NextMoveProbe::ButtonPlace(app::g_web->session->World(), path, at))
    return "null";
  at = app::ToCanvas(*app::g_web, at);
  app::g_web->probeText = "[" + std::to_string(at.x) + "," + std::to_string(at.y) + "]";
  return app::g_web->probeText.c_str();
}

// For the browser test: the shop's first affordable locked entry (ShopOffer) as JSON, its buy
// button in canvas CSS pixels.
EMSCRIPTEN_KEEPALIVE const char* brawnix_web_shop_offer() {
  if (!app::g_web) return "{\"found\":false}";
  app::ShopOffer o = app::NextMoveProbe::Offer();
  engine::Vec2 buy = app::ToCanvas(*app::g_web, o.buy);
  engine::JsonWriter w;
  w.BeginObject();
  w.Key("found").Bool(o.found);
  w.Key("avatar").String(o.avatar);
  w.Key("tab").String(o.tab);
  w.Key("price").Float(o.price);
  w.Key("buy_shown").Bool(o.buyShown);
  w.Key("buy").BeginArray().Float(buy.x).Float(buy.y).EndArray();
  w.EndObject();
  app::g_web->probeText = w.Text();
  return app::g_web->probeText.c_str();
}

// For the browser test: 1 when the open shop lists the entry with this picture as owned.
EMSCRIPTEN_KEEPALIVE int brawnix_web_owns(const char* avatar) {
  return avatar && app::NextMoveProbe::Owns(avatar) ? 1 : 0;
}

// For the browser test: frames drawn so far.
EMSCRIPTEN_KEEPALIVE long brawnix_web_frames() { return app::g_web ? app::g_web->frames : 0; }

// For the browser test: milliseconds the last frames took to compute, their mean (which 0)
// or the longest (which 1).
EMSCRIPTEN_KEEPALIVE double brawnix_web_frame_ms(int which) {
  if (!app::g_web || app::g_web->frames == 0) return 0;
  const app::WebRun& w = *app::g_web;
  int n = w.frames < app::WebRun::kCostFrames ? int(w.frames) : app::WebRun::kCostFrames;
  double sum = 0, most = 0;
  for (int i = 0; i < n; ++i) {
    sum += w.cost[i];
    if (w.cost[i] > most) most = w.cost[i];
  }
  return which == 1 ? most : sum / n;
}

}  // extern "C"
