// The level-complete screen in the whole game built from the shipped content,
// used by pointer events at its buttons' places on a 540 x 960 screen: the
// reward paid once per opening, the dial's multiplier at the tap, replay,
// skip for an ad and the interstitial after collect or replay.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/backend/GameScene.h"
#include "engine/content/ContentLibrary.h"
#include "engine/input/Pointer.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/PrefsStore.h"
#include "engine/store/WalCheck.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/DataManager.h"
#include "game/flow/GameController.h"
#include "game/level/LevelManager.h"
#include "game/services/AdOverlay.h"
#include "game/services/AdsOptions.h"
#include "game/services/VornAdsManager.h"
#include "game/ui/LuckySpin.h"
#include "game/ui/UICompleteGame.h"
#include "game/ui/UIRate.h"
#include "game/ui/UIStart.h"
#include "PlayFixture.h"

namespace {

using engine::Vec2;
using game::AdOverlay;
using game::UICompleteGame;

class CompleteScreenTest : public testsupport::PlayTest {
 protected:
  void TearDown() override {
    if (device) world.System<engine::RenderSystem>().SetDevice(nullptr);
    PlayTest::TearDown();
  }

  // The game as the app builds it, at `level`, played up to the start of play.
  void Build(int level, game::AdsMode ads = game::AdsMode::Always) {
    const bool fills = ads == game::AdsMode::Always || ads == game::AdsMode::NoShow;
    services.level = level;
    game::DataManager::SetFirstPlayTime(false);  // a later launch: the start screen waits
    BuildGameScene(ads);
    if (HasFatalFailure()) return;
    // Past the loading bar (at most 4 s), then start as the start button does.
    RealSeconds(4.5);
    ASSERT_NE(game::UIStart::Instance, nullptr);
    game::UIStart::Instance->OnStartGame();
    ASSERT_TRUE(RunUntil([&] { return Gc() && Gc()->Started(); }, 20));
    screen = UICompleteGame::Instance;
    ASSERT_NE(screen, nullptr);
    // The ads have loaded by the time a level is over.
    if (fills) {
      ASSERT_TRUE(RunUntil([&] {
        return Ads()->Network().IsReady(game::AdFormat::Rewarded, Ads()->adRewardUnitId);
      }));
    }
  }
  game::GameController* Gc() const { return game::GameController::Instance; }
  game::VornAdsManager* Ads() const { return game::VornAdsManager::Instance; }
  int Level() const { return game::LevelManager::Instance->currentLevel; }
  float Coins() const { return game::DataManager::GetCoin(); }
  AdOverlay* AdUp() const {
    AdOverlay* o = Ads()->Network().Overlay();
    return o && o->IsOpen() ? o : nullptr;
  }


  // Ends the level being played; the panel is up after TimeShowUI.
  void EndLevel(bool win) {
    ASSERT_TRUE(Gc()->Started());
    Gc()->OnWin(win);
    // The rating prompt may come up over the panel on a win: answered later at once.
    if (game::UIRate* rate = game::UIRate::Instance; rate && rate->IsOpen()) rate->Hide();
    ASSERT_TRUE(RunUntil([&] { return screen->AcceptsTaps(); }, 3));
  }
  Vec2 PlaceOf(engine::Button* b) {
    for (engine::SceneNode* n = b->Node(); n; n = n->Parent())
      if (auto* c = n->GetComponent<engine::Canvas>()) c->Layout();
    return b->Node()->GetComponent<engine::RectTransform>()->ScreenCenter();
  }
  // `times` presses and releases at the button's place, all in one frame.
  void Tap(engine::Button* b, int times = 1) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->Node()->ActiveInHierarchy());
    Vec2 p = PlaceOf(b);
    for (int i = 0; i < times; ++i) {
      engine::Pointer().Push(engine::PointerAction::Down, p);
      engine::Pointer().Push(engine::PointerAction::Up, p);
    }
    Frames(1);
  }
  // Watches the rewarded ad on screen to its end (or not) and closes it.
  void CloseAd(bool toTheEnd) {
    ASSERT_TRUE(RunUntil([&] { return AdUp() != nullptr; }, 2));
    ASSERT_EQ(AdUp()->OpenKind(), AdOverlay::Kind::Rewarded);
    if (toTheEnd) {
      ASSERT_TRUE(RunUntil([&] { return AdUp()->SecondsLeft() <= 0; }, 60));
    }
    Vec2 p = PlaceOf(AdUp()->CloseButton());
    engine::Pointer().Push(engine::PointerAction::Down, p);
    engine::Pointer().Push(engine::PointerAction::Up, p);
    RealSeconds(0.2);
    ASSERT_EQ(AdUp(), nullptr);
  }
  // Points the dial at z degrees and holds it there.
  void PointDialAt(float z) {
    game::LuckySpin* dial = screen->luckySpin.Get();
    dial->timeRotate = 0;
    dial->SelectIcon->SetLocalEulerAngles({0, 0, z});
    Frames(3);
  }

  UICompleteGame* screen = nullptr;
  std::unique_ptr<engine::RenderDevice> device;
};

TEST(LuckySpinRule, TheMultiplierIsTheLabelOfTheSectorUnderThePointer) {
  struct Case {
    float z;
    int multiplier;
  };
  // Sector = whole part of (360 - z) / 40; the pointer straight up is the top of sector 0.
  for (const Case& c : {Case{350, 2}, Case{230, 5}, Case{0, 2}, Case{359.9f, 2}, Case{320.1f, 2},
                        Case{319.9f, 3}, Case{250, 4}, Case{0.1f, 2}, Case{40.5f, 5}}) {
    SCOPED_TRACE(c.z);
    EXPECT_EQ(game::LuckySpin::MultiplierAt(c.z, 9), c.multiplier);
  }
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(game::LuckySpin::MultiplierAt(360 - 40.f * i - 20, 9),
              game::LuckySpin::SectorMultiplier(i));
  // Straight up is sector 0 for any count, not the last sector (x5 on 8 or 12 sectors).
  for (int sectors : {1, 4, 8, 9, 12}) {
    SCOPED_TRACE(sectors);
    EXPECT_EQ(game::LuckySpin::MultiplierAt(0, sectors), game::LuckySpin::SectorMultiplier(0));
    float one = 360.f / static_cast<float>(sectors);
    EXPECT_EQ(game::LuckySpin::MultiplierAt(one * 0.5f, sectors),
              game::LuckySpin::SectorMultiplier(sectors - 1));
  }
}

TEST_F(CompleteScreenTest, TheVictoryPanelShowsTheRewardAndTheDialTurnsOverX2ToX5) {
  Build(3);
  Gc()->OnWin(true);
  RealSeconds(0.5);
  EXPECT_FALSE(screen->AcceptsTaps()) << "the panel waits TimeShowUI after the level's end";
  ASSERT_TRUE(RunUntil([&] { return screen->AcceptsTaps(); }, 1));
  EXPECT_EQ(screen->goldText->text, "+100");
  // From its first frame the button offers what the dial shows, never x1.
  EXPECT_GE(screen->Multiplier(), 2);
  EXPECT_EQ(screen->goldMoreText->text,
            "+" + std::to_string(100 * static_cast<int>(screen->Multiplier())));
  std::vector<bool> seen(6, false);
  for (int i = 0; i < 400; ++i) {
    Frames(1);
    int m = static_cast<int>(screen->Multiplier());
    ASSERT_GE(m, 2);
    ASSERT_LE(m, 5);
    seen[static_cast<std::size_t>(m)] = true;
    EXPECT_EQ(screen->goldMoreText->text, "+" + std::to_string(100 * m));
  }
  EXPECT_TRUE(seen[2] && seen[3] && seen[4] && seen[5]);
  // The dial's labels come from the catalogue's template: x2 x3 x4 x5 x2 ...
  engine::SceneNode* labels = screen->luckySpin->Node();
  ASSERT_EQ(labels->ChildCount(), 9u);
}

TEST_F(CompleteScreenTest, CollectPaysTheRewardOnceAndStartsTheNextLevel) {
  Build(3);
  const float before = Coins();
  EndLevel(true);
  // A double tap within a frame, then more taps while the panel fades out.
  Tap(screen->ButtonGetGold.Get(), 2);
  EXPECT_EQ(Coins(), before + 100);
  EXPECT_EQ(Level(), 4);
  // The fading panel lets the next level's drags through.
  EXPECT_FALSE(screen->TweenBgVictory->target->blocksRaycasts);
  for (int i = 0; i < 3 && screen->ButtonGetGold->Node()->ActiveInHierarchy(); ++i)
    Tap(screen->ButtonGetGold.Get());
  for (int i = 0; i < 3 && screen->ButtonGetMoreGold->Node()->ActiveInHierarchy(); ++i)
    Tap(screen->ButtonGetMoreGold.Get());
  RealSeconds(1);
  EXPECT_EQ(Coins(), before + 100);
  EXPECT_EQ(Level(), 4);
  EXPECT_EQ(AdUp() == nullptr || AdUp()->OpenKind() != AdOverlay::Kind::Rewarded, true);
  EXPECT_FALSE(screen->ButtonGetGold->Node()->ActiveInHierarchy()) << "the panel has gone";
  ASSERT_TRUE(RunUntil([&] { return Gc()->Started(); }, 20)) << "level 4 is played";
  EXPECT_EQ(game::DataManager::GetCurrentLevel(), 4);
}

// The reward and the level advance are one transaction of the store: a game killed between
// two separate saves would pay the level again when it is replayed.
TEST_F(CompleteScreenTest, CollectSavesTheRewardAndTheNextLevelAsOne) {
  const std::filesystem::path file = std::filesystem::path(folder) / "prefs.db";
  engine::SetPrefs(engine::PrefsStore::Open(file));
  Build(3);
  EndLevel(true);
  const float before = Coins();
  const int saves = engine::CheckWal(file.string() + "-wal").commits;
  screen->OnButtonGetGold();
  EXPECT_EQ(engine::CheckWal(file.string() + "-wal").commits, saves + 1);
  EXPECT_EQ(Coins(), before + 100);
  EXPECT_EQ(game::DataManager::GetCurrentLevel(), 4);
  engine::SetPrefs(nullptr);
}

TEST_F(CompleteScreenTest, MoreGoldPaysTheMultiplierUnderThePointerAtTheTapOnce) {
  Build(3);
  struct Case {
    float z;
    float paid;
  };
  int level = 3;
  for (const Case& c : {Case{250, 400}, Case{230, 500}, Case{350, 200}}) {
    SCOPED_TRACE(c.z);
    const float before = Coins();
    EndLevel(true);
    PointDialAt(c.z);
    Tap(screen->ButtonGetMoreGold.Get(), 2);
    EXPECT_TRUE(screen->AdPending());
    EXPECT_FALSE(screen->luckySpin->IsRunning()) << "the pointer stops where the tap caught it";
    EXPECT_EQ(screen->goldMoreText->text, "+" + std::to_string(static_cast<int>(c.paid)));
    CloseAd(true);
    EXPECT_EQ(Coins(), before + c.paid);
    EXPECT_EQ(Level(), ++level);
    EXPECT_EQ(AdUp(), nullptr) << "no interstitial after a rewarded reward";
    RealSeconds(1);
    EXPECT_EQ(Coins(), before + c.paid);
    ASSERT_TRUE(RunUntil([&] { return Gc()->Started(); }, 20));
  }
}

TEST_F(CompleteScreenTest, AnAdClosedEarlyPaysNothingAndLeavesThePanel) {
  Build(3);
  const float before = Coins();
  EndLevel(true);
  Tap(screen->ButtonGetMoreGold.Get());
  CloseAd(false);
  RealSeconds(0.7);
  EXPECT_EQ(Coins(), before);
  EXPECT_EQ(Level(), 3);
  EXPECT_TRUE(screen->AcceptsTaps());
  EXPECT_TRUE(screen->luckySpin->IsRunning()) << "the dial turns again";
  Tap(screen->ButtonGetGold.Get());
  EXPECT_EQ(Coins(), before + 100);
  EXPECT_EQ(Level(), 4);
}

TEST_F(CompleteScreenTest, NoAdToShowLeavesThePanelAsItWas) {
  Build(3, game::AdsMode::Fail);
  const float before = Coins();
  Gc()->OnWin(true);
  ASSERT_TRUE(RunUntil([&] { return screen->AcceptsTaps(); }, 3));
  Tap(screen->ButtonGetMoreGold.Get());
  EXPECT_EQ(AdUp(), nullptr);
  EXPECT_TRUE(screen->AcceptsTaps());
  EXPECT_EQ(Coins(), before);
  Tap(screen->ButtonGetGold.Get());
  EXPECT_EQ(Coins(), before + 100);
}

TEST_F(CompleteScreenTest, AnAdThatFailsToDisplayGivesThePanelBack) {
  Build(3, game::AdsMode::NoShow);
  const float before = Coins();
  EndLevel(true);
  Tap(screen->ButtonGetMoreGold.Get());
  EXPECT_TRUE(screen->AdPending());
  RealSeconds(0.3);
  EXPECT_FALSE(screen->AcceptsTaps()) << "the network may still be showing it";
  RealSeconds(0.5);
  EXPECT_EQ(AdUp(), nullptr);
  ASSERT_TRUE(screen->AcceptsTaps());
  EXPECT_EQ(Coins(), before);
  Tap(screen->ButtonGetGold.Get());
  EXPECT_EQ(Coins(), before + 100);
}

TEST_F(CompleteScreenTest, ReplayAfterALossRebuildsTheSameLevelOnce) {
  Build(3);
  const float before = Coins();
  EndLevel(false);
  EXPECT_FALSE(screen->ButtonGetGold->Node()->ActiveInHierarchy()) << "the losing panel only";
  Tap(screen->ButtonClose.Get(), 2);
  EXPECT_EQ(Level(), 3);
  ASSERT_TRUE(RunUntil([&] { return Gc()->Started(); }, 20));
  EXPECT_EQ(Coins(), before);
  EXPECT_FALSE(screen->AcceptsTaps());
}

TEST_F(CompleteScreenTest, SkipAfterALossAdvancesOnlyWhenTheAdPays) {
  Build(3);
  const float before = Coins();
  EndLevel(false);
  Tap(screen->ButtonSkip.Get());
  EXPECT_EQ(screen->ButtonSkip->ClickCount(), 1);
  CloseAd(false);
  RealSeconds(0.7);
  EXPECT_EQ(Level(), 3) << "closed early: nothing";
  ASSERT_TRUE(screen->AcceptsTaps());
  ASSERT_TRUE(RunUntil([&] {
    return Ads()->Network().IsReady(game::AdFormat::Rewarded, Ads()->adRewardUnitId);
  })) << "the next rewarded ad loads";
  Tap(screen->ButtonSkip.Get(), 2);
  CloseAd(true);
  EXPECT_EQ(Level(), 4);
  EXPECT_EQ(Coins(), before);
  EXPECT_EQ(AdUp(), nullptr) << "no interstitial after the skip";
  ASSERT_TRUE(RunUntil([&] { return Gc()->Started(); }, 20));
  EXPECT_EQ(Level(), 4);
}

// The ads clock is past its interval and an interstitial is ready: collect or
// replay asks for one. Collect advances first, so its ask is made on the next level.
class InterstitialAfterTheScreen : public CompleteScreenTest {
 protected:
  void Check(int level, bool win, bool shown) {
    Build(level);
    ASSERT_TRUE(RunUntil([&] {
      return Ads()->Network().IsReady(game::AdFormat::Interstitial, Ads()->adInterUnitId);
    }));
    Ads()->timeUpdate = Ads()->durationLoadInterstitial + 1;
    EndLevel(win);
    Tap(win ? screen->ButtonGetGold.Get() : screen->ButtonClose.Get());
    RealSeconds(0.1);
    ASSERT_EQ(AdUp() != nullptr, shown);
    if (shown) {
      EXPECT_EQ(AdUp()->OpenKind(), AdOverlay::Kind::Interstitial);
    }
  }
};

TEST_F(InterstitialAfterTheScreen, CollectOnLevel3) { Check(3, true, true); }
TEST_F(InterstitialAfterTheScreen, ReplayOnLevel3) { Check(3, false, true); }
TEST_F(InterstitialAfterTheScreen, NeverOnReplayOfLevel1) { Check(1, false, false); }
TEST_F(InterstitialAfterTheScreen, CollectOnLevel1AsksOnLevel2) { Check(1, true, true); }

TEST_F(InterstitialAfterTheScreen, NotBeforeTheIntervalHasPassed) {
  Build(3);
  Ads()->timeUpdate = 0;
  EndLevel(true);
  Tap(screen->ButtonGetGold.Get());
  RealSeconds(0.1);
  EXPECT_EQ(AdUp(), nullptr);
}

struct Box {
  float x0, y0, x1, y1;
  bool Inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
  bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Box ScreenBox(engine::World& world, const std::string& path) {
  engine::SceneNode* n = world.Find(path);
  if (!n) return {};
  Vec2 c[4];
  n->GetComponent<engine::RectTransform>()->ScreenCorners(c);
  Box b{c[0].x, c[0].y, c[0].x, c[0].y};
  for (Vec2 p : c) {
    b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
    b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

// Both panels drawn at 540 x 960: buttons inside the safe margins and apart,
// every label inside its box. With BRAWNIX_SHOT_DIR set the frames are kept
// as complete_win.png and complete_lose.png. Only the frame that is read is
// drawn (the layout is the same without a device: 540 x 960 is the default),
// which saves drawing the whole way to the panel.
TEST_F(CompleteScreenTest, BothPanelsFitTheScreenAt540x960) {
  device = engine::RenderDevice::CreateOffscreen(540, 960);
  if (!device) GTEST_SKIP() << "no software renderer";
  engine::RenderSystem& rendering = world.System<engine::RenderSystem>();
  Build(3);
  const Box safe{27, 48, 513, 912};
  struct Shot {
    bool win;
    const char* file;
    std::vector<std::string> buttons, labels;
  };
  const std::string v = "Complete/Victory/", l = "Complete/Lose/";
  for (const Shot& shot :
       {Shot{true,
             "complete_win.png",
             {v + "ButtonGetMoreGold", v + "ButtonGetGold"},
             {v + "Ribbon/Title", v + "Reward/Gold", v + "ButtonGetMoreGold/GoldMore",
              v + "ButtonGetGold/Label"}},
        Shot{false,
             "complete_lose.png",
             {l + "ButtonClose", l + "ButtonSkip"},
             {l + "Ribbon/Title", l + "Hint", l + "ButtonClose/Label", l + "ButtonSkip/Label"}}}) {
    SCOPED_TRACE(shot.file);
    EndLevel(shot.win);
    RealSeconds(0.6);  // faded in
    rendering.SetDevice(device.get());
    world.Tick(frame);  // drawn: each label has the size its box fits
    for (const std::string& b : shot.buttons) {
      SCOPED_TRACE(b);
      EXPECT_TRUE(ScreenBox(world, b).Inside(safe));
    }
    EXPECT_FALSE(ScreenBox(world, shot.buttons[0]).Meets(ScreenBox(world, shot.buttons[1])));
    for (const std::string& path : shot.labels) {
      SCOPED_TRACE(path);
      auto* t = world.Find(path)->GetComponent<engine::Text>();
      const Box box = ScreenBox(world, path);
      const Vec2 drawn = device->MeasureText(t->text, t->DrawnFontSize() * 0.5f, t->bold);
      EXPECT_LE(drawn.x, box.x1 - box.x0 + 1) << t->text;
      EXPECT_LE(drawn.y, box.y1 - box.y0 + 1) << t->text;
    }
    if (const char* dir = std::getenv("BRAWNIX_SHOT_DIR")) {
      EXPECT_TRUE(device->SavePng(std::string(dir) + "/" + shot.file));
    }
    rendering.SetDevice(nullptr);
    if (shot.win) {
      Tap(screen->ButtonGetGold.Get());
    } else {
      Tap(screen->ButtonClose.Get());
    }
    ASSERT_TRUE(RunUntil([&] { return Gc()->Started(); }, 20));
  }
}

}  // namespace
