// The pause and the replay of won levels, in the game scene as a player meets it: every
// action is a pointer press on the real button, the application pause comes through the
// window runner's own input mapping (SdlInput), and the level is won by dragging the
// commander like a finger.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/backend/GameScene.h"
#include "app/backend/SdlInput.h"
#include "engine/audio/AudioDevice.h"
#include "engine/content/ContentLibrary.h"
#include "engine/input/Pointer.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/field/Castle.h"
#include "game/battle/field/Floor.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Player.h"
#include "game/economy/DataManager.h"
#include "game/flow/CameraManager.h"
#include "game/flow/GameController.h"
#include "game/level/LevelManager.h"
#include "game/services/AdsOptions.h"
#include "game/ui/UICompleteGame.h"
#include "game/ui/UILevelList.h"
#include "game/ui/UIPause.h"
#include "game/ui/UISetting.h"
#include "PlayFixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using game::DataManager;
using game::GameController;
using game::UIPause;

class PauseReplayTest : public testsupport::PlayTest {
 protected:
  // A later launch at `level`, up to the start screen.
  void Launch(int level) {
    DataManager::SetFirstPlayTime(false);
    DataManager::SetCurrentLevel(level);
    BuildGameScene();
    if (HasFatalFailure()) return;
    gc = GameController::Instance;
    ASSERT_NE(gc, nullptr);
    ASSERT_NE(UIPause::Instance, nullptr);
    Advance(1.3);
    ASSERT_TRUE(Active("Start/ButtonStart"));
  }
  void PlayUntilStarted() {
    for (double t = 0; t < 12 && !gc->Started(); t += 0.05) Advance(0.05);
    ASSERT_TRUE(gc->Started());
    Advance(0.6);  // the buttons slide in
  }
  void StartPlay(int level) {
    Launch(level);
    Tap("Start/ButtonStart/Face");
    PlayUntilStarted();
  }

  bool Active(const std::string& path) {
    engine::SceneNode* n = world.Find(path);
    return n && n->ActiveInHierarchy();
  }
  void Tap(const std::string& path) {
    engine::SceneNode* n = world.Find(path);
    ASSERT_NE(n, nullptr) << path;
    ASSERT_TRUE(n->ActiveInHierarchy()) << path;
    ASSERT_NE(n->GetComponent<engine::Button>(), nullptr) << path;
    for (engine::SceneNode* p = n; p; p = p->Parent())
      if (auto* c = p->GetComponent<engine::Canvas>()) c->Layout();
    const Vec2 at = n->GetComponent<engine::RectTransform>()->ScreenCenter();
    engine::Pointer().Push(engine::PointerAction::Down, at);
    engine::Pointer().Push(engine::PointerAction::Up, at);
    Frames(1);
  }
  std::string TextAt(const std::string& path) {
    engine::SceneNode* n = world.Find(path);
    engine::Text* t = n ? n->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "";
  }

  // The window runner's own mapping of a window event to the application pause.
  void WindowEvent(app::SdlInput& input, Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    input.Handle(e);
  }

  game::Player* Player() { return game::MapManager::Instance->GetPlayer(); }
  game::Floor* EnemyFloor(int index) {
    const auto& castles = game::MapManager::Instance->CompetitorCastles();
    if (castles.empty() || !castles[0]) return nullptr;
    const auto& floors = castles[0]->Floors();
    return index < static_cast<int>(floors.size()) ? floors[index].Get() : nullptr;
  }
  Vec2 ScreenOf(Vec3 p) {
    return game::CameraManager::Instance->CameraGame.Get()->WorldToScreenPoint(p).xy();
  }
  // A finger picks the commander up and drags him over the floor; the release is left to
  // the caller.
  Vec2 PickUpAndDragTo(game::Floor* floor) {
    const Vec2 from = ScreenOf(Player()->Node()->Position() + Vec3{0, 0.9f, 0});
    const Vec2 to = ScreenOf(floor->Node()->Position() + Vec3{0, floor->SizeHeight() / 2, 0});
    engine::Pointer().Push(engine::PointerAction::Down, from);
    Frames(1);
    for (int i = 1; i <= 6; ++i) {
      engine::Pointer().Push(engine::PointerAction::Move, from + (to - from) * (i / 6.0f));
      Frames(1);
    }
    return to;
  }
  // Drops on the enemy castle's floor `index` (from the bottom) and waits until the duel is
  // over and the floors are still.
  void DropOnEnemy(int index) {
    game::Floor* floor = EnemyFloor(index);
    ASSERT_NE(floor, nullptr);
    const Vec2 at = PickUpAndDragTo(floor);
    engine::Pointer().Push(engine::PointerAction::Up, at);
    Frames(1);
    Advance(0.2);
    for (double t = 0; t < 10 && !gc->Ended() && !gc->ControllGameEnabled(); t += 0.05)
      Advance(0.05);
    Advance(1.5);  // the floors settle
  }
  // Level 1 (a commander of 5 against a 2 below and a 3 above in one castle) won in two drops:
  // the player stays on the floor he emptied, so the second enemy is one floor up.
  void WinLevelOne() {
    DropOnEnemy(0);
    ASSERT_EQ(Player()->CurrentFloor(), EnemyFloor(0));
    DropOnEnemy(1);
    for (double t = 0; t < 5 && !gc->Ended(); t += 0.05) Advance(0.05);
    ASSERT_TRUE(gc->Ended());
    Advance(2.5);  // the victory panel takes taps
  }

};

TEST_F(PauseReplayTest, ThePauseButtonStopsTheGameUntilResumeIsPressed) {
  StartPlay(1);
  ASSERT_TRUE(Active("Pause/ButtonPause/Face"));  // in its corner while play goes on
  game::Player* player = Player();
  const Vec3 standing = player->Node()->Position();
  const float power = player->Stat();

  Tap("Pause/ButtonPause/Face");
  UIPause* pause = UIPause::Instance;
  ASSERT_TRUE(pause->IsPaused());
  EXPECT_EQ(world.TimeScale(), 0);
  EXPECT_TRUE(engine::Audio().Paused());
  EXPECT_FALSE(gc->ControllGameEnabled());
  Frames(60);  // the panel slides in on real time while the game stands still
  EXPECT_TRUE(Active("Pause/Panel/Table/Resume/Face"));
  const double gameTime = world.TimeExact();

  // A drag under the panel moves nobody and drops nothing.
  game::Floor* floor = EnemyFloor(0);
  const Vec2 at = PickUpAndDragTo(floor);
  engine::Pointer().Push(engine::PointerAction::Up, at);
  Frames(60);
  EXPECT_EQ(world.TimeExact(), gameTime);
  EXPECT_EQ(player->CurrentFloor() == floor, false);
  EXPECT_FLOAT_EQ(player->Node()->Position().x, standing.x);
  EXPECT_FLOAT_EQ(player->Stat(), power);
  EXPECT_EQ(gc->Drops(), 0);

  Tap("Pause/Panel/Table/Resume/Face");
  EXPECT_FALSE(pause->IsPaused());
  EXPECT_EQ(world.TimeScale(), 1);
  EXPECT_FALSE(engine::Audio().Paused());
  EXPECT_TRUE(gc->ControllGameEnabled());
  Advance(0.5);
  EXPECT_GT(world.TimeExact(), gameTime);
  EXPECT_FALSE(Active("Pause/Panel"));  // slid out and switched off
  // The level plays on from where it stood.
  WinLevelOne();
  EXPECT_TRUE(game::UICompleteGame::Instance->LastWin());
}

TEST_F(PauseReplayTest, TheWindowGoingAwayPausesTheLevelAndComingBackLeavesItPaused) {
  StartPlay(1);
  app::SdlInput input(world, {540, 960});
  struct Case {
    Uint8 away, back;
  };
  for (Case c : {Case{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
                 Case{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                 Case{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}}) {
    WindowEvent(input, c.away);
    EXPECT_TRUE(input.Paused());
    EXPECT_TRUE(UIPause::Instance->IsPaused());
    EXPECT_EQ(world.TimeScale(), 0);
    EXPECT_TRUE(engine::Audio().Paused());
    const double gameTime = world.TimeExact();
    Frames(20);
    WindowEvent(input, c.back);
    EXPECT_FALSE(input.Paused());
    // Back in the foreground the level still waits behind the panel, sound held too.
    EXPECT_TRUE(UIPause::Instance->IsPaused());
    EXPECT_EQ(world.TimeScale(), 0);
    EXPECT_TRUE(engine::Audio().Paused());
    Frames(20);
    EXPECT_EQ(world.TimeExact(), gameTime);
    Tap("Pause/Panel/Table/Resume/Face");
    EXPECT_EQ(world.TimeScale(), 1);
    EXPECT_FALSE(engine::Audio().Paused());
    Advance(0.2);
  }
}

TEST_F(PauseReplayTest, OnTheStartScreenTheAppPauseOnlyHoldsTimeWhileAway) {
  Launch(2);
  app::SdlInput input(world, {540, 960});
  WindowEvent(input, SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_EQ(world.TimeScale(), 0);
  EXPECT_FALSE(UIPause::Instance->IsPaused());  // no level to pause: no panel
  WindowEvent(input, SDL_WINDOWEVENT_RESTORED);
  EXPECT_EQ(world.TimeScale(), 1);
  EXPECT_FALSE(engine::Audio().Paused());
  EXPECT_FALSE(Active("Pause/Panel"));
}

TEST_F(PauseReplayTest, RestartAndSettingsFromThePausePanel) {
  StartPlay(1);
  DropOnEnemy(0);
  ASSERT_EQ(gc->Drops(), 1);
  Tap("Pause/ButtonPause/Face");
  Frames(60);
  // The settings slide in over the paused game, which stays paused under them.
  Tap("Pause/Panel/Table/Settings/Face");
  Frames(60);
  ASSERT_TRUE(game::UISetting::Instance->IsOpen());
  EXPECT_TRUE(Active("Settings/Panel/Table/Close"));
  auto* table = world.Find("Settings/Panel/Table")->GetComponent<engine::RectTransform>();
  auto* slide = world.Find("Settings/Panel/Table")->GetComponent<game::UITweenMove>();
  EXPECT_EQ(table->anchoredPosition, slide->Begin());
  EXPECT_EQ(world.TimeScale(), 0);
  Tap("Settings/Panel/Table/Close");
  Frames(60);
  EXPECT_TRUE(UIPause::Instance->IsPaused());
  // Restart builds the level again, from its first drop, and the game runs.
  Tap("Pause/Panel/Table/Restart/Face");
  EXPECT_FALSE(UIPause::Instance->IsPaused());
  EXPECT_EQ(world.TimeScale(), 1);
  PlayUntilStarted();
  EXPECT_EQ(gc->Drops(), 0);
  EXPECT_EQ(EnemyFloor(1) != nullptr, true);  // both enemies are back
}

TEST_F(PauseReplayTest, AWonLevelIsReplayedFromTheListWithoutPayingOrMovingOn) {
  StartPlay(1);
  WinLevelOne();
  EXPECT_TRUE(DataManager::IsLevelWon(1));
  EXPECT_EQ(DataManager::GetBestDrops(1), 2);
  Tap("Complete/Victory/ButtonGetGold");
  EXPECT_EQ(DataManager::GetCurrentLevel(), 2);
  const float coins = DataManager::GetCoin();
  EXPECT_FLOAT_EQ(coins, GameController::kReward);
  PlayUntilStarted();
  // Back to the start screen, and into the list of won levels.
  Tap("GamePlay/Panel/ButtonBack/Face");
  Advance(1.5);
  Tap("Start/ButtonLevels/Face");
  Advance(0.5);
  game::UILevelList* list = game::UILevelList::Instance;
  ASSERT_TRUE(list->IsOpen());
  ASSERT_EQ(list->WonLevels(), std::vector<int>{1});
  EXPECT_EQ(TextAt("Levels/Panel/Table/Grid/Cell1/Number"), "1");
  EXPECT_EQ(TextAt("Levels/Panel/Table/Grid/Cell1/Best"), "BEST: 2 DROPS");
  EXPECT_FALSE(Active("Levels/Panel/Table/Grid/Cell2"));
  EXPECT_FALSE(Active("Levels/Panel/Table/Empty"));

  Tap("Levels/Panel/Table/Grid/Cell1");
  PlayUntilStarted();
  EXPECT_TRUE(gc->IsReplay());
  EXPECT_EQ(gc->LevelNumber(), 1);
  EXPECT_EQ(TextAt("HUD/LevelPanel/LevelText"), "LEVEL 1");
  EXPECT_EQ(DataManager::GetCurrentLevel(), 2);
  WinLevelOne();
  // The replay's win shows its drops and the best instead of a reward, and pays nothing.
  game::UICompleteGame* complete = game::UICompleteGame::Instance;
  EXPECT_TRUE(complete->ReplayWin());
  EXPECT_TRUE(Active("Complete/Victory/Replay"));
  EXPECT_FALSE(Active("Complete/Victory/ButtonGetMoreGold"));
  EXPECT_EQ(TextAt("Complete/Victory/Replay/Best"), "BEST: 2 DROPS");
  EXPECT_EQ(TextAt("Complete/Victory/ButtonGetGold/Label"), "CONTINUE");
  Tap("Complete/Victory/ButtonGetGold");
  EXPECT_FLOAT_EQ(DataManager::GetCoin(), coins);
  EXPECT_EQ(DataManager::GetCurrentLevel(), 2);
  // And the game goes on with the player's own level.
  EXPECT_FALSE(gc->IsReplay());
  EXPECT_EQ(gc->LevelNumber(), 2);
}

TEST_F(PauseReplayTest, TheListIsEmptyBeforeTheFirstWin) {
  Launch(1);
  Tap("Start/ButtonLevels/Face");
  Advance(0.5);
  EXPECT_TRUE(Active("Levels/Panel/Table/Empty"));
  EXPECT_FALSE(Active("Levels/Panel/Table/Grid/Cell1"));
  EXPECT_EQ(TextAt("Levels/Panel/Table/Page"), "1 / 1");
  Tap("Levels/Panel/Table/Close");
  Advance(0.6);
  EXPECT_FALSE(Active("Levels/Panel"));
}

}  // namespace
