/*
 * Each SDL event enters through Handle, which either pushes a pointer action, updates a flag or
 * passes a key on. The mouse and finger flags exclude each other, so a press from one source keeps
 * the other out until it is released. The window and background flags are combined in UpdatePause,
 * which tells the sound and the world only when the result changes. Quitting is just a flag that
 * the caller has to poll.
 */
#include "app/backend/SdlInput.h"

#include "engine/audio/AudioDevice.h"
#include "engine/input/BackKey.h"
#include "engine/input/Pointer.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiEventSystem.h"

namespace app {

using engine::PointerAction;

// The action travels as an int because the header does not include Pointer.h; pass only values
// made from PointerAction.
void SdlInput::Push(int action, engine::Vec2 p) {
  engine::Pointer().Push(static_cast<PointerAction>(action), p);
}

void SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      // A press while the button is held means its release was lost (it
      // happened outside the window): pass it on, the UI ends the old press.
      if (m_fingerDown) break;
      m_mouseDown = true;
      Push(int(PointerAction::Down), {float(e.button.x), float(e.button.y)});
      break;
    case SDL_MOUSEMOTION:
      // Movement without a held button is dropped, so hovering does not reach the game.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
      Push(int(PointerAction::Move), {float(e.motion.x), float(e.motion.y)});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      // A press ignored because a finger was down left the flag false, so its release is dropped
      // here too and no Up arrives without its Down.
      if (!m_mouseDown) break;
      m_mouseDown = false;
      Push(int(PointerAction::Up), {float(e.button.x), float(e.button.y)});
      break;
    case SDL_FINGERDOWN:
      // One finger is the pointer; a second one is ignored until it lifts.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || m_mouseDown) break;
      // The same finger down again: its lift was lost. Another finger waits.
      if (m_fingerDown && (e.tfinger.fingerId != m_finger || e.tfinger.touchId != m_touch)) break;
      m_fingerDown = true;
      m_finger = e.tfinger.fingerId;
      m_touch = e.tfinger.touchId;
      // SDL gives touch positions as fractions of the window, and FingerPoint scales them: in a
      // 1080 x 1920 view, 0.5, 0.25 becomes 540, 480.
      Push(int(PointerAction::Down), FingerPoint(e.tfinger));
      break;
    case SDL_FINGERMOTION:
      // Both ids must match, since a finger id alone does not say which touch device it came from.
      if (!m_fingerDown || e.tfinger.fingerId != m_finger || e.tfinger.touchId != m_touch) break;
      Push(int(PointerAction::Move), FingerPoint(e.tfinger));
      break;
    case SDL_FINGERUP:
      if (!m_fingerDown || e.tfinger.fingerId != m_finger || e.tfinger.touchId != m_touch) break;
      m_fingerDown = false;
      Push(int(PointerAction::Up), FingerPoint(e.tfinger));
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
          m_minimised = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          m_minimised = false;
          break;
        case SDL_WINDOWEVENT_SHOWN:
          m_minimised = false;
          m_hidden = false;
          break;
        case SDL_WINDOWEVENT_HIDDEN:
          m_hidden = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          m_focused = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          m_focused = true;
          break;
        case SDL_WINDOWEVENT_CLOSE:
          m_quit = true;
          break;
        default:
          break;
      }
      // Runs after every window event, including those that changed no flag; UpdatePause drops the
      // repeats.
      UpdatePause();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      m_background = true;
      UpdatePause();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      m_background = false;
      UpdatePause();
      break;
    case SDL_KEYDOWN:
      Key(e.key);
      break;
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      m_quit = true;
      break;
    default:
      break;
  }
}

void SdlInput::Key(const SDL_KeyboardEvent& k) {
  // A held key repeats: one press is one action.
  if (k.repeat) return;
  const SDL_Keycode key = k.keysym.sym;
  const bool alt = (k.keysym.mod & KMOD_ALT) != 0;
  const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
  if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
    if (!engine::BackKey().Press()) m_quit = true;
  } else if (key == SDLK_F11 || (enter && alt)) {
    // Tested before plain Enter, so Alt+Enter switches the screen without also pressing a popup's
    // default button.
    SetFullscreen(!m_fullscreen);
  } else if (enter || key == SDLK_SPACE) {
    auto* ui = m_world.FindSystem<engine::UiEventSystem>();
    if (engine::Button* b = ui ? ui->DefaultButton() : nullptr) b->Click();
  }
}

void SdlInput::SetFullscreen(bool on) {
  // SDL returns non-zero on failure. The flag then keeps its old value, so the next key press
  // tries the same switch again.
  if (m_window && SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    return;
  m_fullscreen = on;
}

void SdlInput::UpdatePause() {
  // One cause is enough to pause, and all must clear to resume. A window that was minimised and
  // lost focus stays paused after being restored until focus returns.
  bool paused = m_minimised || !m_focused || m_background || m_hidden;
  if (paused == m_paused) return;
  // Set before the calls below, so a pause hook that reads Paused() sees the new state.
  m_paused = paused;
  engine::Audio().PauseAll(paused);
  m_world.SendApplicationPause(paused);
}

}  // namespace app
