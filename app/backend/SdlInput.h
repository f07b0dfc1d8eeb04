#pragma once
// Turns SDL events into the game's single pointer and application events.
// Mouse and touch both drive the pointer, one at a time; the synthetic twins
// SDL makes of each (mouse events from touches, touches from the mouse) are
// dropped. Minimising, losing focus or going to the background pauses the
// application (world pause hooks, sound held) and coming back resumes it;
// closing the window or SDL_QUIT asks the loop to end.
// Keys: Escape and the phone's back key (AC_BACK) go to the screens' back
// handlers (engine/input/BackKey.h), and ask the loop to end when none takes
// them; F11 and Alt+Enter toggle fullscreen; Space and Enter press the
// default button of the top-most popup (Button::defaultButton).
// <SDL2/SDL.h>: the app reaches SDL's headers through the engine's link to it.
#include <SDL2/SDL.h>

#include <cstdint>

#include "engine/base/Math.h"

namespace engine {
class World;
}

namespace app {

class SdlInput {
 public:
  // viewSize: the game view in pixels (the renderer's logical size), which
  // mouse events already arrive in and touches are scaled to.
  SdlInput(engine::World& world, engine::Vec2 viewSize) : m_world(world), m_view(viewSize) {}

  void Handle(const SDL_Event& e);
  // The window F11 and Alt+Enter switch; without one only the state flips.
  void SetWindow(SDL_Window* window) { m_window = window; }
  bool Fullscreen() const { return m_fullscreen; }
  void SetFullscreen(bool on);

  bool QuitRequested() const { return m_quit; }
  bool Minimised() const { return m_minimised; }
  bool Paused() const { return m_paused; }
  // The web page hidden (another tab, the phone's home screen), as the page reports it: the
  // browser stops the page's frames then, so it cannot wait for SDL's event.
  void SetPageHidden(bool hidden) {
    m_hidden = hidden;
    UpdatePause();
  }

 private:
  void Push(int action, engine::Vec2 p);
  void UpdatePause();
  void Key(const SDL_KeyboardEvent& k);
  engine::Vec2 FingerPoint(const SDL_TouchFingerEvent& f) const {
    return {f.x * m_view.x, f.y * m_view.y};
  }

  engine::World& m_world;
  engine::Vec2 m_view;
  bool m_mouseDown = false;
  bool m_fingerDown = false;
  SDL_FingerID m_finger = 0;
  SDL_TouchID m_touch = 0;
  bool m_minimised = false, m_focused = true, m_background = false, m_hidden = false;
  bool m_paused = false;
  bool m_quit = false;
  SDL_Window* m_window = nullptr;
  bool m_fullscreen = false;
};

}  // namespace app
