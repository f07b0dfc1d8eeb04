#pragma once
// The game's window: portrait 540 x 960, resizable down to a third of that,
// letterboxed to the 1080 x 1920 game view with black bars, with our icon.
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "engine/render/RenderDevice.h"

namespace app {

// What is printed, and the run fails, when SDL finds no display.
inline constexpr const char* kNoDisplay =
    "no display found: run with --headless, or under xvfb-run";

// SDL's stand-ins for a display: it falls back to "offscreen" when none is
// there, and "dummy" is what tests ask for. A window on either is never seen.
bool IsVirtualVideoDriver(const char* driver);

class GameWindow {
 public:
  // Needs SDL's video; false with the reason in `error`.
  bool Open(bool fullscreen, std::string& error);
  ~GameWindow();

  SDL_Window* Window() const { return m_window; }
  engine::RenderDevice* Device() const { return m_device.get(); }
  SDL_Renderer* Renderer() const;

 private:
  SDL_Window* m_window = nullptr;
  std::unique_ptr<engine::RenderDevice> m_device;
};

}  // namespace app
