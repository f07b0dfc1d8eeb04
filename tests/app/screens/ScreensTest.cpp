// The launch, start and gameplay screens as the game scene loads them, driven
// by pointer taps on their real buttons: the loading length, the first launch
// straight into level 1, and back, restart, skip and the doubled power.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/backend/GameScene.h"
#include "engine/content/ContentLibrary.h"
#include "engine/input/Pointer.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Player.h"
#include "game/battle/templates/TemplateManager.h"
#include "game/economy/DataManager.h"
#include "game/flow/GameController.h"
#include "game/level/LevelManager.h"
#include "game/services/AdOverlay.h"
#include "game/services/AdsOptions.h"
#include "game/services/VornAdsManager.h"
#include "game/ui/UIGamePlay.h"
#include "game/ui/UILoading.h"
#include "game/ui/UILuckyWheel.h"
#include "game/ui/UIStart.h"
#include "support/WorldFixture.h"

namespace {

using engine::ContentLibrary;
using game::AdsMode;
using game::DataManager;
using game::GameController;
using game::UIGamePlay;
using game::UILoading;
using game::UIStart;

class ScreensTest : public testsupport::WorldTest {
 protected:
  game::AdsOptions adsOptions;
  // The run's ad options, in the world's services as the app's session puts them.
  void UseAds(game::AdsOptions options) {
    adsOptions = std::move(options);
    world.Services().Set<game::AdsOptions>(adsOptions);
  }
  void SetUp() override {
    engine::SetPrefs(nullptr);
    char tmpl[] = "/tmp/brawnix-screens-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder = tmpl;
    engine::Pointer().SetScreenSize({540, 960});
    std::vector<engine::PointerEvent> stale;
    engine::Pointer().Drain(stale);
    engine::Pointer().SetState({0, 0}, false);
  }
  void TearDown() override {
    world.Services().Remove<ContentLibrary>(library);
    world.Services().Remove<game::AdsOptions>(adsOptions);
    engine::SetPrefs(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // A launch with the store as the test left it.
  void Launch(AdsMode ads = AdsMode::Off) {
    UseAds({{ads, 1}, folder});
    ASSERT_TRUE(library.Load(ContentLibrary::DefaultDirectory()));
    world.Services().SetContentFolder(ContentLibrary::DefaultDirectory());
    world.Services().Set<ContentLibrary>(library);
    services.content = &library;
    services.contentDir = ContentLibrary::DefaultDirectory();
    services.headless = true;
    ASSERT_TRUE(app::BuildGame(world, services));
    gc = GameController::Instance;
    ASSERT_NE(gc, nullptr);
    ASSERT_NE(UILoading::Instance, nullptr);
    ASSERT_NE(UIStart::Instance, nullptr);
    ASSERT_NE(UIGamePlay::Instance, nullptr);
  }
  // A later launch at `level`: the first-play flag is down.
  void LaunchAt(int level, AdsMode ads = AdsMode::Off) {
    DataManager::SetFirstPlayTime(false);
    DataManager::SetCurrentLevel(level);
    Launch(ads);
  }

  // A finger's press and release on the middle of the button at `path`.
  void Tap(const std::string& path) {
    engine::SceneNode* n = world.Find(path);
    ASSERT_NE(n, nullptr) << path;
    ASSERT_NE(n->GetComponent<engine::Button>(), nullptr) << path;
    Tap(n->GetComponent<engine::Button>());
  }
  void Tap(engine::Button* b) {
    for (engine::SceneNode* n = b->Node(); n; n = n->Parent())
      if (auto* c = n->GetComponent<engine::Canvas>()) c->Layout();
    const engine::Vec2 p = b->Node()->GetComponent<engine::RectTransform>()->ScreenCenter();
    engine::Pointer().Push(engine::PointerAction::Down, p);
    engine::Pointer().Push(engine::PointerAction::Up, p);
    Frames(1);
  }
  bool Active(const std::string& path) {
    engine::SceneNode* n = world.Find(path);
    return n && n->ActiveInHierarchy();
  }
  bool StartShown() { return Active("Start/Background") && Active("Start/ButtonStart"); }
  // Runs game time until play has started (the preview pan takes a while).
  bool PlayUntilStarted(double limit = 12) {
    for (double t = 0; t < limit && !gc->Started(); t += 0.1) Advance(0.1);
    return gc->Started();
  }
  void OpenPlay(int level) {
    LaunchAt(level);
    Advance(1.3);
    ASSERT_TRUE(StartShown());
    Tap("Start/ButtonStart/Face");
    ASSERT_TRUE(PlayUntilStarted());
    Advance(0.5);  // the buttons slide in
    ASSERT_TRUE(UIGamePlay::Instance->Shown());
  }
  // Rewarded ads: ready, shown by a tap, watched to the end and closed.
  game::VornAdsManager& Ads() { return *game::VornAdsManager::Instance; }
  bool WaitForRewarded() {
    for (int i = 0; i < 500; ++i) {
      if (Ads().Network().IsReady(game::AdFormat::Rewarded, Ads().adRewardUnitId)) return true;
      world.Tick(0.02f);
    }
    return false;
  }
  bool AdOnScreen() {
    game::AdOverlay* o = Ads().Network().Overlay();
    return o && o->IsOpen();
  }
  void WatchToTheEnd() {
    const double s = Ads().Network().Tuning().rewardedSeconds + 0.2;
    for (double t = 0; t < s; t += 0.05) world.Tick(0.05f);
    Tap(Ads().Network().Overlay()->CloseButton());
  }

  ContentLibrary library{world};
  app::AppServices services;
  std::string folder;
  GameController* gc = nullptr;
};

TEST_F(ScreensTest, TheFirstLaunchGoesStraightIntoLevelOne) {
  ASSERT_TRUE(DataManager::GetFirstPlayTime());
  Launch();
  Frames(1);
  EXPECT_TRUE(Active("Loading/Bg"));
  Advance(0.6);
  const float half = world.Find("Loading/Bg/Bar/Fill")->GetComponent<engine::Image>()->fillAmount;
  EXPECT_GT(half, 0.3f);  // the bar moves
  EXPECT_LT(half, 0.7f);
  Advance(0.6);
  EXPECT_FLOAT_EQ(UILoading::Instance->ChosenLength(), 1);
  EXPECT_FALSE(Active("Loading/Bg"));
  EXPECT_FALSE(StartShown());
  EXPECT_FALSE(DataManager::GetFirstPlayTime());
  EXPECT_EQ(engine::Prefs().GetInt(DataManager::FirstPlayGame, 1), 0);
  ASSERT_NE(gc->GetLevelData(), nullptr);
  EXPECT_EQ(gc->LevelNumber(), 1);
  EXPECT_TRUE(PlayUntilStarted());
  EXPECT_TRUE(UIGamePlay::Instance->Shown());
}

// The stored ad settings, as the analytics manager applies them at start,
// land on the loading screen and on the ads manager's interstitial clock.
TEST_F(ScreensTest, StoredAdTuningReachesTheLoadingScreenAndTheAdsManager) {
  engine::Prefs().SetFloat("time_watchads", 50);
  engine::Prefs().SetInt("level_showopenads", 6);
  engine::Prefs().SetInt("openads_resume", 0);
  LaunchAt(2, AdsMode::Always);
  Frames(2);
  EXPECT_FLOAT_EQ(Ads().durationLoadInterstitial, 50);
  EXPECT_EQ(UILoading::Instance->level_showopenads, 6);
  EXPECT_FALSE(UILoading::Instance->openads_resume);
  ASSERT_TRUE(Ads().openAdsResume);
  EXPECT_FALSE(Ads().openAdsResume());
}

// The markers are right the moment the start screen shows: a free spin is ready on a new
// store, and the wheel's refresh is a minute away.
TEST_F(ScreensTest, TheWheelMarkerShowsAReadyFreeSpinAtOnce) {
  LaunchAt(2);
  Advance(1.3);
  ASSERT_TRUE(StartShown());
  EXPECT_TRUE(Active("Start/ButtonLuckySpin/Notice"));
  EXPECT_TRUE(game::UILuckyWheel::Instace->FreeSpinAvailable());
}

// At phone size the buttons sit inside the safe margins and clear of each
// other and of the HUD's panels.
TEST_F(ScreensTest, ButtonsReadAtPhoneSize) {
  auto rectOf = [&](const std::string& path) {
    engine::SceneNode* n = world.Find(path);
    EXPECT_NE(n, nullptr) << path;
    if (!n) return engine::Rect{};
    for (engine::SceneNode* p = n; p; p = p->Parent())
      if (auto* c = p->GetComponent<engine::Canvas>()) c->Layout();
    engine::Vec2 c[4];
    n->GetComponent<engine::RectTransform>()->ScreenCorners(c);
    return engine::Rect{c[0].x, c[2].y, c[2].x - c[0].x, c[0].y - c[2].y};
  };
  auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  auto check = [&](const std::vector<std::string>& paths) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const engine::Rect r = rectOf(paths[i]);
      EXPECT_GT(r.w, 30) << paths[i];  // a thumb's width at least
      EXPECT_GE(r.x, 540 * 0.04f) << paths[i];
      EXPECT_LE(r.x + r.w, 540 * 0.96f) << paths[i];
      EXPECT_GE(r.y, 960 * 0.04f) << paths[i];
      EXPECT_LE(r.y + r.h, 960 * 0.96f) << paths[i];
      for (std::size_t j = i + 1; j < paths.size(); ++j)
        EXPECT_FALSE(overlap(r, rectOf(paths[j]))) << paths[i] << " and " << paths[j];
    }
  };
  LaunchAt(2);
  Advance(2);
  ASSERT_TRUE(StartShown());
  check({"Start/ButtonStart", "Start/ButtonSetting", "Start/ButtonLuckySpin", "Start/ButtonSkin",
         "Start/ButtonLevels", "HUD/CoinPanel", "HUD/GemPanel", "HUD/LevelPanel"});
  // The primary button sits in the lower third.
  EXPECT_GT(rectOf("Start/ButtonStart").y, 960 * 0.66f);
  Tap("Start/ButtonStart/Face");
  ASSERT_TRUE(PlayUntilStarted());
  Advance(1);
  check({"GamePlay/Panel/ButtonBack", "GamePlay/Panel/ButtonRestart",
         "GamePlay/Panel/ButtonX2Power", "GamePlay/Panel/ButtonSkip", "Pause/ButtonPause",
         "HUD/CoinPanel", "HUD/GemPanel", "HUD/LevelPanel", "HUD/NoteLevelText"});
}

struct LoadingCase {
  int level;
  int threshold;  // the stored "level_showopenads"
  float length;
};

class LoadingLengthTest : public ScreensTest, public ::testing::WithParamInterface<LoadingCase> {};

TEST_P(LoadingLengthTest, OneSecondOrFourWithAnAppOpenAd) {
  const LoadingCase k = GetParam();
  engine::Prefs().SetInt("level_showopenads", k.threshold);
  LaunchAt(k.level, AdsMode::Always);
  Advance(0.2);
  EXPECT_FLOAT_EQ(UILoading::Instance->ChosenLength(), k.length);
  Advance(0.95);
  EXPECT_EQ(Active("Loading/Bg"), k.length > 1);
  EXPECT_EQ(StartShown(), k.length == 1);
  if (k.length > 1) {
    // A second before the end the app-open ad is asked for, and shows.
    ASSERT_TRUE(Ads().IsAdAvailable());
    double shownAt = -1;
    for (int i = 0; i < 400 && shownAt < 0; ++i) {
      world.Tick(0.01f);
      if (AdOnScreen()) shownAt = world.TimeExact();
    }
    EXPECT_NEAR(shownAt, 3.1, 0.05);  // 0.1 s to decide, then 3 s
    for (double t = 0; t < Ads().Network().Tuning().appOpenSeconds + 0.2; t += 0.05)
      world.Tick(0.05f);
    Tap(Ads().Network().Overlay()->CloseButton());
    Advance(1.1);
    EXPECT_FALSE(Active("Loading/Bg"));
    EXPECT_TRUE(StartShown());
  } else {
    EXPECT_FALSE(AdOnScreen());
  }
  EXPECT_FALSE(gc->Started());  // a later launch stops at the start screen
}

INSTANTIATE_TEST_SUITE_P(Rule, LoadingLengthTest,
                         ::testing::Values(LoadingCase{4, 3, 4}, LoadingCase{3, 3, 1},
                                           LoadingCase{9, 0, 1}, LoadingCase{9, -1, 1},
                                           LoadingCase{2, 1, 4}));

TEST_F(ScreensTest, BackStopsTheLevelAndOpensTheStartScreen) {
  OpenPlay(2);
  ASSERT_NE(gc->GetLevelData(), nullptr);
  Tap("GamePlay/Panel/ButtonBack/Face");
  // The level ends at the tap; the map goes once the buttons are out.
  EXPECT_FALSE(gc->Started());
  EXPECT_FALSE(UIGamePlay::Instance->Shown());
  Advance(0.6);
  EXPECT_EQ(gc->GetLevelData(), nullptr);
  EXPECT_TRUE(game::MapManager::Instance->CompetitorCastles().empty());
  EXPECT_EQ(game::MapManager::Instance->GetPlayer(), nullptr);
  EXPECT_TRUE(game::TemplateManager::Instance->trashObjects.empty());
  EXPECT_FALSE(gc->EncounterRunning());
  EXPECT_TRUE(StartShown());
  // Nothing of the old level comes back to life.
  Advance(3);
  EXPECT_FALSE(gc->Started());
  EXPECT_FALSE(UIGamePlay::Instance->Shown());
  // And the start button plays the level again.
  Tap("Start/ButtonStart/Face");
  EXPECT_TRUE(PlayUntilStarted());
  EXPECT_EQ(gc->LevelNumber(), 2);
}

TEST_F(ScreensTest, RestartRebuildsTheSameLevel) {
  OpenPlay(3);
  game::Player* player = game::MapManager::Instance->GetPlayer();
  ASSERT_NE(player, nullptr);
  const float start = player->Stat();
  player->OnPowerX2(2);
  Tap("GamePlay/Panel/ButtonRestart/Face");
  EXPECT_EQ(gc->LevelNumber(), 3);
  EXPECT_TRUE(PlayUntilStarted());
  game::Player* fresh = game::MapManager::Instance->GetPlayer();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FLOAT_EQ(fresh->Stat(), start);
  Advance(0.5);
  EXPECT_TRUE(UIGamePlay::Instance->Shown());
  EXPECT_TRUE(Active("GamePlay/Panel/ButtonX2Power"));
  // Restart and skip hide the screen at once; the end of a level slides it out.
  UIGamePlay::Instance->Hide();
  EXPECT_FALSE(UIGamePlay::Instance->Shown());
  EXPECT_TRUE(Active("GamePlay/Panel"));
  Advance(0.6);
  EXPECT_FALSE(Active("GamePlay/Panel"));
  UIGamePlay::Instance->Show();
  UIGamePlay::Instance->HideRight();
  EXPECT_FALSE(Active("GamePlay/Panel"));
}

TEST_F(ScreensTest, SkipForAWatchedAdPlaysTheNextLevel) {
  DataManager::SetFirstPlayTime(false);
  DataManager::SetCurrentLevel(3);
  Launch(AdsMode::Always);
  Advance(1.3);
  Tap("Start/ButtonStart/Face");
  ASSERT_TRUE(PlayUntilStarted());
  Advance(0.5);
  ASSERT_TRUE(WaitForRewarded());
  // Closed early: nothing changes.
  Tap("GamePlay/Panel/ButtonSkip/Face");
  ASSERT_TRUE(AdOnScreen());
  Tap(Ads().Network().Overlay()->CloseButton());
  Frames(2);
  EXPECT_EQ(gc->LevelNumber(), 3);
  EXPECT_TRUE(UIGamePlay::Instance->Shown());
  // Watched: the next level, once.
  ASSERT_TRUE(WaitForRewarded());
  Tap("GamePlay/Panel/ButtonSkip/Face");
  ASSERT_TRUE(AdOnScreen());
  WatchToTheEnd();
  Frames(2);
  EXPECT_EQ(gc->LevelNumber(), 4);
  EXPECT_EQ(DataManager::GetCurrentLevel(), 4);
  EXPECT_TRUE(PlayUntilStarted());
}

TEST_F(ScreensTest, PowerIsDoubledOncePerWatchedAd) {
  DataManager::SetFirstPlayTime(false);
  DataManager::SetCurrentLevel(3);
  Launch(AdsMode::Always);
  Advance(1.3);
  Tap("Start/ButtonStart/Face");
  ASSERT_TRUE(PlayUntilStarted());
  Advance(0.5);
  game::Player* player = game::MapManager::Instance->GetPlayer();
  ASSERT_NE(player, nullptr);
  const float before = player->Stat();
  ASSERT_TRUE(WaitForRewarded());
  Tap("GamePlay/Panel/ButtonX2Power/Face");
  ASSERT_TRUE(AdOnScreen());
  WatchToTheEnd();
  Advance(0.5);
  EXPECT_FLOAT_EQ(player->Stat(), before * 2);
  EXPECT_FALSE(Active("GamePlay/Panel/ButtonX2Power"));  // gone for the level
  // A second reward in the same showing pays nothing more.
  ASSERT_TRUE(WaitForRewarded());
  UIGamePlay::Instance->OnPowerX2();
  Frames(1);
  if (AdOnScreen()) WatchToTheEnd();
  Advance(0.5);
  EXPECT_FLOAT_EQ(player->Stat(), before * 2);
}

}  // namespace
