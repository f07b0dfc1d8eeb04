// Keys as a desktop player uses them: Escape and the phone's back key go back
// or ask to quit, F11 and Alt+Enter switch fullscreen, Space and Enter press
// the popup's default button.
#include <gtest/gtest.h>

#include <string>

#include "app/backend/SdlInput.h"
#include "engine/input/BackKey.h"
#include "engine/ui/UiFixture.h"

using namespace engine;

namespace {

SDL_Event KeyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}

class SdlKeysTest : public uitest::UiTest {
 protected:
  void TearDown() override {
    for (int id : handlers) BackKey().Remove(id);
  }
  int AddBack(std::string name, bool takes) {
    int id = BackKey().Add([this, name, takes] {
      backs += name;
      return takes;
    });
    handlers.push_back(id);
    return id;
  }
  std::vector<int> handlers;
  std::string backs;
};

TEST_F(SdlKeysTest, EscapeAndBackGoToTheNewestScreenElseAskToQuit) {
  app::SdlInput in(world, {540, 960});
  in.Handle(KeyDown(SDLK_ESCAPE));
  EXPECT_TRUE(in.QuitRequested());  // no screen to go back from

  app::SdlInput again(world, {540, 960});
  AddBack("menu", true);
  int popup = AddBack("popup", true);
  AddBack("passes", false);  // a screen with nothing to close passes it on
  again.Handle(KeyDown(SDLK_ESCAPE));
  again.Handle(KeyDown(SDLK_ESCAPE, KMOD_NONE, 1));  // held: repeats are not presses
  EXPECT_EQ(backs, "passespopup");
  BackKey().Remove(popup);
  again.Handle(KeyDown(SDLK_AC_BACK));
  EXPECT_EQ(backs, "passespopuppassesmenu");
  EXPECT_FALSE(again.QuitRequested());
}

// The popup drawn on top answers first, whichever opened last: a prompt that opened before
// the panel under it (the rating prompt over the victory panel) still closes first.
TEST_F(SdlKeysTest, BackGoesToTheTopMostScreenFirstThenTheNewest) {
  auto add = [&](std::string name, int order, bool takes = true) {
    int id = BackKey().Add(
        [this, name, takes] {
          backs += name + " ";
          return takes;
        },
        order);
    handlers.push_back(id);
    return id;
  };
  const int prompt = add("prompt", 95);
  const int panel = add("panel", 50);
  add("level", 20, false);  // nothing to do right now: passes it on
  app::SdlInput in(world, {540, 960});
  in.Handle(KeyDown(SDLK_ESCAPE));
  EXPECT_EQ(backs, "prompt ");
  BackKey().Remove(prompt);
  const int ad = add("ad", 1000);
  add("popup", 50);  // as high as the panel and newer: before it
  in.Handle(KeyDown(SDLK_ESCAPE));
  BackKey().Remove(ad);
  in.Handle(KeyDown(SDLK_ESCAPE));
  EXPECT_EQ(backs, "prompt ad popup ");
  for (int id : handlers)
    if (id != panel) BackKey().Remove(id);
  in.Handle(KeyDown(SDLK_ESCAPE));
  EXPECT_EQ(backs, "prompt ad popup panel ");
  EXPECT_FALSE(in.QuitRequested());
}

TEST_F(SdlKeysTest, F11AndAltEnterSwitchFullscreen) {
  app::SdlInput in(world, {540, 960});
  in.Handle(KeyDown(SDLK_F11));
  EXPECT_TRUE(in.Fullscreen());
  in.Handle(KeyDown(SDLK_RETURN, KMOD_LALT));
  EXPECT_FALSE(in.Fullscreen());
  in.Handle(KeyDown(SDLK_KP_ENTER, KMOD_RALT));
  EXPECT_TRUE(in.Fullscreen());
  in.Handle(KeyDown(SDLK_RETURN));  // Enter alone is the default button's
  in.Handle(KeyDown(SDLK_F11, KMOD_NONE, 1));
  EXPECT_TRUE(in.Fullscreen());
  EXPECT_FALSE(in.QuitRequested());
}

TEST_F(SdlKeysTest, FullscreenReachesTheWindow) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
  SDL_Window* w = SDL_CreateWindow("keys", 0, 0, 540, 960, SDL_WINDOW_RESIZABLE);
  ASSERT_NE(w, nullptr) << SDL_GetError();
  {
    app::SdlInput in(world, {540, 960});
    in.SetWindow(w);
    in.Handle(KeyDown(SDLK_F11));
    EXPECT_TRUE(in.Fullscreen());
    EXPECT_NE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    in.Handle(KeyDown(SDLK_F11));
    EXPECT_EQ(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN, 0u);
  }
  SDL_DestroyWindow(w);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(SdlKeysTest, SpaceAndEnterPressThePopupsDefaultButton) {
  Button* play = MakeButton("Play", {0, 0}, {300, 120});
  play->defaultButton = true;
  Button* other = MakeButton("Other", {0, 300}, {300, 120});
  SceneNode* popupNode = Node("Popup");
  auto* popup = popupNode->AddComponent<Canvas>();
  popup->sortOrder = 10;
  SceneNode* okNode = Node("Ok", popupNode);
  auto* rt = okNode->AddComponent<RectTransform>();
  rt->sizeDelta = {300, 120};
  okNode->AddComponent<Image>();
  Button* ok = okNode->AddComponent<Button>();
  ok->defaultButton = true;
  Frames(1);

  app::SdlInput in(world, {540, 960});
  in.Handle(KeyDown(SDLK_RETURN));
  in.Handle(KeyDown(SDLK_SPACE));
  EXPECT_EQ(ok->ClickCount(), 2);  // the popup over the screen has the key
  EXPECT_EQ(play->ClickCount(), 0);

  popupNode->SetActive(false);  // closed: the screen's own default button
  in.Handle(KeyDown(SDLK_KP_ENTER));
  EXPECT_EQ(play->ClickCount(), 1);
  play->interactable = false;  // nothing to press: nothing happens
  in.Handle(KeyDown(SDLK_SPACE));
  EXPECT_EQ(play->ClickCount() + other->ClickCount(), 1);
  EXPECT_FALSE(in.QuitRequested());
}

// Space and Enter press only what a tap would: a popup without a default button still covers
// the screen's, and a default button slid off the screen (or under another) is not pressed.
TEST_F(SdlKeysTest, ACoveredDefaultButtonIsNotPressed) {
  Button* play = MakeButton("Play", {0, 0}, {300, 120});
  play->defaultButton = true;
  SceneNode* popupNode = Node("Popup");
  auto* popup = popupNode->AddComponent<Canvas>();
  popup->sortOrder = 10;
  SceneNode* dim = Node("Dim", popupNode);
  dim->AddComponent<RectTransform>()->SetFill();
  dim->AddComponent<Image>();  // the backdrop takes every press
  Frames(1);

  app::SdlInput in(world, {540, 960});
  in.Handle(KeyDown(SDLK_RETURN));
  EXPECT_EQ(play->ClickCount(), 0) << "under a popup's backdrop";

  popupNode->SetActive(false);
  play->Node()->GetComponent<RectTransform>()->anchoredPosition = {1400, 0};  // slid away
  in.Handle(KeyDown(SDLK_SPACE));
  EXPECT_EQ(play->ClickCount(), 0) << "off the screen";
  play->Node()->GetComponent<RectTransform>()->anchoredPosition = {0, 0};
  in.Handle(KeyDown(SDLK_SPACE));
  EXPECT_EQ(play->ClickCount(), 1);
}

}  // namespace
