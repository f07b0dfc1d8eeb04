// The back key (Escape, the phone's back) and Space / Enter in the whole game built from the
// shipped content, sent as SDL key events through the window's input layer: back closes the
// popup on top (an ad only once it may be closed), asks before it leaves a level, collects a
// win, and quits only from the start screen; Space and Enter press the top popup's main button.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/backend/GameScene.h"
#include "app/backend/SdlInput.h"
#include "engine/content/ContentLibrary.h"
#include "engine/input/BackKey.h"
#include "engine/input/Pointer.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"
#include "game/economy/DataManager.h"
#include "game/flow/GameController.h"
#include "game/level/LevelManager.h"
#include "game/services/AdOverlay.h"
#include "game/services/AdsOptions.h"
#include "game/services/VornAdsManager.h"
#include "game/ui/PopupChooseWeapon.h"
#include "game/ui/PopupLeaveLevel.h"
#include "game/ui/UICompleteGame.h"
#include "game/ui/UILuckyWheel.h"
#include "game/ui/UIRate.h"
#include "game/ui/UISetting.h"
#include "game/ui/UIShopScreen.h"
#include "game/ui/UIStart.h"
#include "PlayFixture.h"

namespace {

using game::AdOverlay;
using game::UICompleteGame;

SDL_Event KeyDown(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  return e;
}

class BackKeyTest : public testsupport::PlayTest {
 protected:
  void TearDown() override {
    input.reset();
    PlayTest::TearDown();
  }

  // A later launch at `level`, up to the start screen.
  void Launch(int level, game::AdsMode ads = game::AdsMode::Off) {
    game::DataManager::SetFirstPlayTime(false);
    game::DataManager::SetCurrentLevel(level);
    BuildGameScene(ads);
    if (HasFatalFailure()) return;
    input = std::make_unique<app::SdlInput>(world, engine::Vec2{540, 960});
    RealSeconds(4.5);  // past the loading bar
    ASSERT_TRUE(StartShown());
  }
  // From the start screen into play.
  void Play() {
    Key(SDLK_RETURN);  // the start screen's main button
    ASSERT_TRUE(RunUntil([&] { return Gc()->Started(); }, 20));
    RealSeconds(0.6);  // the gameplay buttons slide in
  }

  void Key(SDL_Keycode key) {
    input->Handle(KeyDown(key));
    Frames(1);
  }
  bool Quit() const { return input->QuitRequested(); }

  game::GameController* Gc() const { return game::GameController::Instance; }
  game::VornAdsManager* Ads() const { return game::VornAdsManager::Instance; }
  UICompleteGame* Complete() const { return UICompleteGame::Instance; }
  game::PopupLeaveLevel* Leave() const { return game::PopupLeaveLevel::Instance; }
  AdOverlay* AdUp() const {
    AdOverlay* o = Ads() ? Ads()->Network().Overlay() : nullptr;
    return o && o->IsOpen() ? o : nullptr;
  }
  bool Active(const std::string& path) {
    engine::SceneNode* n = world.Find(path);
    return n && n->ActiveInHierarchy();
  }
  bool StartShown() { return Active("Start/Background") && Active("Start/ButtonStart"); }
  int SavedLevel() const { return game::DataManager::GetCurrentLevel(); }
  float Coins() const { return game::DataManager::GetCoin(); }

  // Ends the level being played and waits for the panel.
  void EndLevel(bool win) {
    ASSERT_TRUE(Gc()->Started());
    Gc()->OnWin(win);
    ASSERT_TRUE(RunUntil([&] { return Complete()->AcceptsTaps(); }, 3));
  }

  static engine::Canvas* Canvas(engine::SceneNode* n) {
    return n->GetComponentInParent<engine::Canvas>();
  }
  // A finger's press and release on the middle of the button.
  void Tap(engine::Button* b) {
    ASSERT_NE(b, nullptr);
    for (engine::SceneNode* n = b->Node(); n; n = n->Parent())
      if (auto* c = n->GetComponent<engine::Canvas>()) c->Layout();
    const engine::Vec2 p = b->Node()->GetComponent<engine::RectTransform>()->ScreenCenter();
    engine::Pointer().Push(engine::PointerAction::Down, p);
    engine::Pointer().Push(engine::PointerAction::Up, p);
    Frames(1);
  }

  using PlayTest::Tap;
  std::unique_ptr<app::SdlInput> input;
};

TEST_F(BackKeyTest, TheStartScreenQuitsAndEnterStartsTheLevel) {
  Launch(3);
  EXPECT_FALSE(Quit());
  Key(SDLK_SPACE);  // the play button
  ASSERT_TRUE(RunUntil([&] { return Gc()->Started(); }, 20));
  EXPECT_FALSE(Quit());

  // Back on the start screen (left through the question), the back key quits.
  Key(SDLK_ESCAPE);
  Key(SDLK_RETURN);
  ASSERT_TRUE(RunUntil([&] { return StartShown(); }, 3));
  EXPECT_FALSE(Quit());
  Key(SDLK_ESCAPE);
  EXPECT_TRUE(Quit());
}

TEST_F(BackKeyTest, LeavingALevelAsksFirstAndTheGameWaitsMeanwhile) {
  Launch(3);
  Play();
  const float scale = world.TimeScale();
  // During play nothing is a default button (the start screen's has slid away).
  EXPECT_EQ(world.System<engine::UiEventSystem>().DefaultButton(), nullptr);

  Key(SDLK_ESCAPE);
  ASSERT_TRUE(Leave()->IsOpen());
  EXPECT_EQ(world.TimeScale(), 0) << "nothing of the level goes on under the question";
  EXPECT_FALSE(Quit());
  // Taps reach the question, never the battlefield under it.
  engine::SceneNode* stay = Leave()->ButtonStay->Node();
  Canvas(stay)->Layout();
  EXPECT_EQ(world.System<engine::UiEventSystem>().HandlerAt(
                stay->GetComponent<engine::RectTransform>()->ScreenCenter()),
            engine::UiEventSystem::HandlerFor(stay));

  // Back again keeps playing.
  Key(SDLK_AC_BACK);
  EXPECT_FALSE(Leave()->IsOpen());
  EXPECT_EQ(world.TimeScale(), scale);
  EXPECT_TRUE(Gc()->Started());
  EXPECT_FALSE(Quit());

  // Keep playing by its button, then leave: Enter takes the main button, LEAVE.
  Key(SDLK_ESCAPE);
  Tap(Leave()->ButtonStay.Get());
  EXPECT_FALSE(Leave()->IsOpen());
  EXPECT_TRUE(Gc()->Started());
  Key(SDLK_ESCAPE);
  Key(SDLK_RETURN);
  EXPECT_FALSE(Leave()->IsOpen());
  EXPECT_EQ(world.TimeScale(), scale);
  EXPECT_FALSE(Gc()->Started());
  // On the way out the key waits; then the start screen, whose back quits.
  Key(SDLK_ESCAPE);
  EXPECT_FALSE(Quit());
  EXPECT_FALSE(Leave()->IsOpen());
  ASSERT_TRUE(RunUntil([&] { return StartShown(); }, 3));
  EXPECT_EQ(Gc()->GetLevelData(), nullptr);
  EXPECT_EQ(SavedLevel(), 3);
  Key(SDLK_ESCAPE);
  EXPECT_TRUE(Quit());
}

// Before play starts (the preview pan, the weapon offer) and during a boss fight the gameplay
// screen is not up, but the level is: back asks all the same.
TEST_F(BackKeyTest, TheOfferClosesAndThePreviewAsksBeforeLeaving) {
  Launch(3);
  Key(SDLK_RETURN);
  ASSERT_NE(Gc()->GetLevelData(), nullptr);
  ASSERT_FALSE(Gc()->Started());
  Key(SDLK_ESCAPE);
  EXPECT_TRUE(Leave()->IsOpen());
  EXPECT_FALSE(Quit());
  Key(SDLK_ESCAPE);
  ASSERT_TRUE(RunUntil([&] { return Gc()->Started(); }, 20));

  // The choose-weapon offer: back closes it and play goes on without the bonus; Enter
  // takes its close button too, never an ad.
  game::PopupChooseWeapon* offer = game::PopupChooseWeapon::Instance;
  ASSERT_NE(offer, nullptr);
  for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_RETURN}) {
    ASSERT_TRUE(offer->Init(15));
    Frames(1);
    Key(key);
    EXPECT_FALSE(offer->IsOpen()) << SDL_GetKeyName(key);
    EXPECT_FALSE(Leave()->IsOpen()) << SDL_GetKeyName(key);
    EXPECT_TRUE(Gc()->Started());
    RealSeconds(0.8);
  }
  EXPECT_FALSE(Quit());
}

TEST_F(BackKeyTest, BackOnTheVictoryPanelCollectsTheWin) {
  Launch(3);
  Play();
  const float coins = Coins();
  Gc()->OnWin(true);
  // The panel is on its way: the key waits (it neither quits nor throws the win away).
  Key(SDLK_ESCAPE);
  EXPECT_FALSE(Quit());
  EXPECT_EQ(SavedLevel(), 3);
  ASSERT_TRUE(RunUntil([&] { return Complete()->AcceptsTaps(); }, 3));
  Key(SDLK_ESCAPE);
  EXPECT_FALSE(Quit());
  EXPECT_EQ(Coins(), coins + 100);
  EXPECT_EQ(SavedLevel(), 4) << "the store holds the next level";
  EXPECT_EQ(game::LevelManager::Instance->currentLevel, 4);
  // The next level is being played: back now asks to leave it.
  Key(SDLK_ESCAPE);
  EXPECT_TRUE(Leave()->IsOpen());
  Key(SDLK_ESCAPE);

  // Enter takes collect (the plain reward, never the ad's button).
  ASSERT_TRUE(RunUntil([&] { return Gc()->Started(); }, 20));
  EndLevel(true);
  Key(SDLK_KP_ENTER);
  EXPECT_EQ(Coins(), coins + 200);
  EXPECT_EQ(SavedLevel(), 5);
  EXPECT_FALSE(Quit());
}

TEST_F(BackKeyTest, BackOnTheLosingPanelReplays) {
  Launch(3);
  Play();
  EndLevel(false);
  Key(SDLK_ESCAPE);
  EXPECT_FALSE(Quit());
  EXPECT_EQ(SavedLevel(), 3);
  EXPECT_NE(Gc()->GetLevelData(), nullptr) << "the same level is built again";
  EXPECT_FALSE(Gc()->Ended());
  ASSERT_TRUE(RunUntil([&] { return Gc()->Started(); }, 20));
  EndLevel(false);
  Key(SDLK_SPACE);  // TRY AGAIN is the losing panel's main button
  EXPECT_FALSE(Gc()->Ended());
  EXPECT_EQ(SavedLevel(), 3);
}

// The rating prompt comes up over the victory panel and takes the key first: Enter rates
// once stars are chosen (nothing before: its rate button is not shown yet, and collect lies
// under the prompt), back answers "later"; the next back collects.
class RatingBackKeyTest : public BackKeyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RatingBackKeyTest, ThePromptAnswersFirstThenTheWinIsCollected) {
  const bool rateIt = GetParam();
  Launch(5);
  Play();
  Gc()->OnWin(true);
  game::UIRate* rate = game::UIRate::Instance;
  ASSERT_TRUE(rate->IsOpen());
  ASSERT_TRUE(RunUntil([&] { return Complete()->AcceptsTaps(); }, 3));
  Key(SDLK_RETURN);
  EXPECT_TRUE(rate->IsOpen());
  EXPECT_EQ(SavedLevel(), 5);
  if (rateIt) {
    Tap(rate->starButtons[2].Get());
    Key(SDLK_RETURN);
  } else {
    Key(SDLK_ESCAPE);
  }
  EXPECT_FALSE(rate->IsOpen());
  EXPECT_EQ(rate->NumberRate(), rateIt ? 3 : 0);
  EXPECT_EQ(SavedLevel(), 5) << "one press, one popup";
  Key(SDLK_ESCAPE);
  EXPECT_EQ(SavedLevel(), 6);
  EXPECT_FALSE(Quit());
}

INSTANTIATE_TEST_SUITE_P(RateOrLater, RatingBackKeyTest, ::testing::Bool());

// The prompt had no way out but its small "later": a cross at the corner answers the same.
TEST_F(BackKeyTest, TheRatingPromptHasACloseButton) {
  Launch(5);
  Play();
  Gc()->OnWin(true);
  game::UIRate* rate = game::UIRate::Instance;
  ASSERT_TRUE(rate->IsOpen());
  RealSeconds(0.5);
  ASSERT_NE(rate->buttonClose.Get(), nullptr);
  Tap(rate->buttonClose.Get());
  EXPECT_FALSE(rate->IsOpen());
  EXPECT_EQ(rate->NumberRate(), 0);
}

TEST_F(BackKeyTest, ThePopupsOfTheStartScreenCloseOneAtATime) {
  Launch(3);
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<bool()> shown;
  };
  const Case cases[] = {
      {"settings", [] { game::UISetting::Instance->OnOpen(); },
       [] { return game::UISetting::Instance->IsOpen(); }},
      {"wheel", [] { game::UILuckyWheel::Instace->Show(); },
       [] { return game::UILuckyWheel::Instace->IsShown(); }},
      {"shop", [] { game::UIShopScreen::Instance->Show(); },
       [] { return game::UIShopScreen::Instance->IsShown(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    RealSeconds(0.6);
    ASSERT_TRUE(c.shown());
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(c.shown());
    EXPECT_FALSE(Quit());
    RealSeconds(0.8);
    game::UIStart::Instance->Show();
    RealSeconds(0.6);
  }
  // The settings' main button is its close: Enter shuts it, and never starts the level under it.
  game::UISetting::Instance->OnOpen();
  RealSeconds(0.6);
  Key(SDLK_RETURN);
  EXPECT_FALSE(game::UISetting::Instance->IsOpen());
  EXPECT_EQ(Gc()->GetLevelData(), nullptr);
  Key(SDLK_ESCAPE);
  EXPECT_TRUE(Quit());
}

// A full-screen ad takes the key first: an interstitial closes only once its countdown has run
// out (before that the press is spent, and nothing under it acts), a rewarded one at any time.
TEST_F(BackKeyTest, AnAdClosesOnlyOnceItMayBeClosed) {
  Launch(3, game::AdsMode::Always);
  Play();
  ASSERT_TRUE(RunUntil([&] {
    return Ads()->Network().IsReady(game::AdFormat::Interstitial, Ads()->adInterUnitId);
  }));
  EndLevel(true);
  Ads()->timeUpdate = Ads()->durationLoadInterstitial + 1;  // an interstitial is due
  Key(SDLK_ESCAPE);                                         // collects, then the ad
  ASSERT_EQ(SavedLevel(), 4);
  ASSERT_TRUE(RunUntil([&] { return AdUp() != nullptr; }, 2));
  ASSERT_EQ(AdUp()->OpenKind(), AdOverlay::Kind::Interstitial);
  ASSERT_FALSE(AdUp()->CanClose());
  for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_RETURN, SDLK_SPACE}) {
    Key(key);
    EXPECT_NE(AdUp(), nullptr) << SDL_GetKeyName(key);
  }
  EXPECT_FALSE(Leave()->IsOpen()) << "the level under the ad never heard the key";
  EXPECT_FALSE(Quit());
  ASSERT_TRUE(RunUntil([&] { return AdUp()->CanClose(); }, 60));
  Key(SDLK_ESCAPE);
  EXPECT_EQ(AdUp(), nullptr);
  EXPECT_FALSE(Leave()->IsOpen());

  // Rewarded: back closes it before its end, and it pays nothing.
  ASSERT_TRUE(RunUntil([&] { return Gc()->Started(); }, 20));
  EndLevel(true);
  const float coins = Coins();
  Tap(Complete()->ButtonGetMoreGold.Get());
  ASSERT_TRUE(RunUntil([&] { return AdUp() != nullptr; }, 2));
  ASSERT_EQ(AdUp()->OpenKind(), AdOverlay::Kind::Rewarded);
  Key(SDLK_RETURN);  // a key never throws a reward away
  ASSERT_NE(AdUp(), nullptr);
  Key(SDLK_ESCAPE);
  EXPECT_EQ(AdUp(), nullptr);
  EXPECT_EQ(Coins(), coins);
  // The panel is given back; a finished rewarded ad closes with Enter and pays.
  ASSERT_TRUE(RunUntil([&] {
    return Complete()->AcceptsTaps() &&
           Ads()->Network().IsReady(game::AdFormat::Rewarded, Ads()->adRewardUnitId);
  }));
  Tap(Complete()->ButtonGetMoreGold.Get());
  ASSERT_TRUE(RunUntil([&] { return AdUp() != nullptr; }, 2));
  ASSERT_TRUE(RunUntil([&] { return AdUp()->SecondsLeft() <= 0; }, 60));
  Key(SDLK_RETURN);
  EXPECT_EQ(AdUp(), nullptr);
  EXPECT_GE(Coins(), coins + 200);
  EXPECT_FALSE(Quit());
}

// Closing the game on the victory screen (the window's close, not the back key) keeps the win.
TEST_F(BackKeyTest, QuittingOnAnUncollectedWinKeepsIt) {
  Launch(3);
  Play();
  const float coins = Coins();
  EndLevel(true);
  world.SendApplicationQuit();
  EXPECT_EQ(Coins(), coins + 100);
  EXPECT_EQ(SavedLevel(), 4);
  world.SendApplicationQuit();  // once
  EXPECT_EQ(Coins(), coins + 100);
}

}  // namespace
