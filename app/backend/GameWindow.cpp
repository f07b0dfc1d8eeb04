#include "app/backend/GameWindow.h"

#include <cstring>
#include <vector>

#include "app/backend/AppIcon.h"
#include "app/backend/Runner.h"

namespace app {

bool IsVirtualVideoDriver(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool GameWindow::Open(bool fullscreen, std::string& error) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  m_window = SDL_CreateWindow("Brawnix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              kWindowWidth, kWindowHeight, flags);
  if (!m_window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  m_device = engine::RenderDevice::CreateForWindow(m_window, true);
  if (!m_device) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  // After the renderer: the GL renderer re-creates the window and drops
  // whatever was set on it before.
  SDL_SetWindowMinimumSize(m_window, kWindowWidth / 3, kWindowHeight / 3);
  constexpr int kIconSize = 64;
  std::vector<std::uint8_t> icon = DrawAppIcon(kIconSize);
  if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), kIconSize, kIconSize, 32,
                                                          kIconSize * 4, SDL_PIXELFORMAT_RGBA32)) {
    SDL_SetWindowIcon(m_window, s);  // SDL keeps its own copy
    SDL_FreeSurface(s);
  }
  // Letterboxed 9:16 at any window size; SDL maps mouse and touch into it.
  // The bars are black on purpose: the sky's gradient would look cut off.
  m_device->SetLogicalSize(kViewWidth, kViewHeight);
  m_device->SetLetterboxColor(engine::Color::Black());
  return true;
}

GameWindow::~GameWindow() {
  m_device.reset();  // the renderer goes before its window
  if (m_window) SDL_DestroyWindow(m_window);
}

SDL_Renderer* GameWindow::Renderer() const {
  return m_device ? static_cast<SDL_Renderer*>(m_device->NativeRenderer()) : nullptr;
}

}  // namespace app
