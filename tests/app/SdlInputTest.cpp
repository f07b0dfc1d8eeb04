/*
 * Feeds hand-made SDL events to app::SdlInput and checks the three things that come out: pointer
 * events in the shared queue, pause calls on a behaviour in the world, and the state flags of the
 * input object. The helpers build one event each, and Drained turns the queue into a short string,
 * so a test reads as a list of inputs followed by the expected trace.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/backend/SdlInput.h"
#include "engine/input/Pointer.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Keeps the argument of each pause call in order, so a test can see a doubled call as well as a
// wrong one.
class PauseProbe : public Behaviour {
  BX_BEHAVIOUR(PauseProbe)
 public:
  std::vector<bool> pauses;
  void OnApplicationPause(bool p) override { pauses.push_back(p); }
};
BX_REGISTER(PauseProbe, Behaviour);

class SdlInputTest : public testsupport::WorldTest {
 protected:
  void SetUp() override {
    // The queue isn't part of the fixture, so events left by an earlier test are thrown away
    // first.
    Pointer().Drain(events);
    probe = Node("probe")->AddComponent<PauseProbe>();
  }
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0,
                         Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union: motion and button overlap, so only the member that belongs to the type
    // may be filled.
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.which = which;
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  // Finger positions are fractions of the window from 0 to 1, unlike the mouse's pixels. The
  // default touch id is just one that differs from SDL_MOUSE_TOUCHID.
  static SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 1,
                          SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  // The pointer events pushed so far, as "D x,y" / "M x,y" / "U x,y".
  std::string Drained() {
    // The tests rely on Drain replacing what the vector held: a second call in the same test
    // expects only the events since the first.
    Pointer().Drain(events);
    std::string s;
    for (const PointerEvent& e : events) {
      const char* a = e.action == PointerAction::Down   ? "D"
                      : e.action == PointerAction::Move ? "M"
                                                        : "U";
      s += (s.empty() ? "" : " ") + std::string(a) + std::to_string(int(e.position.x)) + "," +
           std::to_string(int(e.position.y));
    }
    return s;
  }
  std::vector<PointerEvent> events;
  PauseProbe* probe = nullptr;
};

}  // namespace

TEST_F(SdlInputTest, MouseDrivesThePointerAndItsTouchTwinsAreDropped) {
  app::SdlInput in(world, {1080, 1920});
  in.Handle(Mouse(SDL_MOUSEMOTION, 5, 5));  // hovering: nothing
  in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  in.Handle(Mouse(SDL_MOUSEMOTION, 15, 25));
  in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, 0, SDL_BUTTON_RIGHT));  // other buttons: nothing
  in.Handle(Mouse(SDL_MOUSEBUTTONUP, 15, 25));
  in.Handle(Mouse(SDL_MOUSEBUTTONUP, 15, 25));  // a second release: nothing
  // Mouse events SDL made from a touch are twins of finger events.
  in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 30, 30, SDL_TOUCH_MOUSEID));
  in.Handle(Mouse(SDL_MOUSEBUTTONUP, 30, 30, SDL_TOUCH_MOUSEID));
  EXPECT_EQ(Drained(), "D10,20 M15,25 U15,25");
}

TEST_F(SdlInputTest, OneFingerIsThePointerScaledToTheView) {
  app::SdlInput in(world, {1080, 1920});
  // With a 1080 by 1920 view, (0.5, 0.25) becomes 540,480, then (0.6, 0.25) becomes 648,480 and
  // the lift at (0.6, 0.5) becomes 648,960.
  in.Handle(Finger(SDL_FINGERDOWN, 0.5f, 0.25f, 1));
  in.Handle(Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 2));  // a second finger: ignored
  in.Handle(Finger(SDL_FINGERMOTION, 0.1f, 0.1f, 2));
  in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 3, 3));  // and the mouse while a finger holds
  in.Handle(Finger(SDL_FINGERMOTION, 0.6f, 0.25f, 1));
  in.Handle(Finger(SDL_FINGERUP, 0.6f, 0.5f, 1));
  // Touches SDL made from the mouse are twins of mouse events.
  in.Handle(Finger(SDL_FINGERDOWN, 0.2f, 0.2f, 3, SDL_MOUSE_TOUCHID));
  EXPECT_EQ(Drained(), "D540,480 M648,480 U648,960");
  // Finger 2 was ignored while finger 1 held the pointer, but a new press by it counts once finger
  // 1 has lifted.
  in.Handle(Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 2));  // free again
  EXPECT_EQ(Drained(), "D108,192");
}

TEST_F(SdlInputTest, APressWhoseReleaseWasLostIsNotSwallowed) {
  app::SdlInput in(world, {1080, 1920});
  in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  in.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));  // released elsewhere
  in.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 40, 50));
  in.Handle(Mouse(SDL_MOUSEBUTTONUP, 40, 50));
  // No U stands between the two presses: losing focus pushes no release, and the second press
  // still comes through instead of being dropped as already held.
  EXPECT_EQ(Drained(), "D10,20 D40,50 U40,50");
  in.Handle(Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 1));
  in.Handle(Finger(SDL_FINGERDOWN, 0.25f, 0.25f, 1));  // the same finger: its lift was lost
  in.Handle(Finger(SDL_FINGERUP, 0.25f, 0.25f, 1));
  EXPECT_EQ(Drained(), "D540,960 D270,480 U270,480");
}

TEST_F(SdlInputTest, MinimiseAndFocusPauseOnceAndResume) {
  app::SdlInput in(world, {1080, 1920});
  in.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  in.Handle(Window(SDL_WINDOWEVENT_MINIMIZED));  // already paused: no second call
  EXPECT_TRUE(in.Paused());
  EXPECT_TRUE(in.Minimised());
  in.Handle(Window(SDL_WINDOWEVENT_RESTORED));
  EXPECT_TRUE(in.Paused());  // still without focus
  in.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_FALSE(in.Paused());
  SDL_Event bg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  in.Handle(bg);
  bg.type = SDL_APP_DIDENTERFOREGROUND;
  in.Handle(bg);
  // Focus lost gives the first true; minimising and restoring add nothing, and regaining focus
  // gives false. Going to the background and back adds the second pair.
  EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false, true, false}));
  EXPECT_FALSE(in.QuitRequested());
  // Closing the window and SDL_QUIT are separate events, and either one must set the quit flag.
  in.Handle(Window(SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(in.QuitRequested());
}

TEST_F(SdlInputTest, QuitEventEndsTheLoop) {
  app::SdlInput in(world, {1080, 1920});
  SDL_Event q{};
  q.type = SDL_QUIT;
  in.Handle(q);
  EXPECT_TRUE(in.QuitRequested());
}
