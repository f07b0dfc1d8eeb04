#pragma once
// A headless world with the ads manager on one node, the shipped ad settings,
// a chosen network behaviour, a level manager whose level the test sets, and
// ads.jsonl in a fresh temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/input/Pointer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/level/LevelManager.h"
#include "game/services/AdOverlay.h"
#include "game/services/AdsOptions.h"
#include "game/services/AttributionTracking.h"
#include "game/services/VornAdsManager.h"
#include "support/WorldFixture.h"

namespace adstest {

class AdsTest : public testsupport::WorldTest {
 protected:
  game::AdsOptions adsOptions;
  std::unique_ptr<engine::ContentLibrary> overlayContent;
  // The run's ad options, in the world's services as the app's session puts them.
  void UseAds(game::AdsOptions options) {
    adsOptions = std::move(options);
    world.Services().Set<game::AdsOptions>(adsOptions);
  }
  void SetUp() override {
    char tmpl[] = "/tmp/brawnix-ads-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder = tmpl;
    world.Services().SetContentFolder(engine::ContentLibrary::DefaultDirectory());
    engine::Pointer().SetScreenSize({540, 960});
    std::vector<engine::PointerEvent> stale;
    engine::Pointer().Drain(stale);
    engine::Pointer().SetState({0, 0}, false);
  }
  void TearDown() override {
    world.Services().Remove<game::AdsOptions>(adsOptions);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // Builds the manager (and a level manager at `level`); runs the first frame.
  void Start(game::AdsMode mode, int level = 2, float rate = 1) {
    UseAds({{mode, rate}, folder});
    levels = Node("Levels")->AddComponent<game::LevelManager>();
    ads = Node("Ads")->AddComponent<game::VornAdsManager>();
    GiveOverlayTemplate();
    Frames(1);
    levels->currentLevel = level;
  }
  // The shipped card layout, as the services scene hands it to the network.
  void GiveOverlayTemplate() {
    const std::string source = "templates/services/AdOverlay.json";
    std::ifstream file(std::filesystem::path(engine::ContentLibrary::DefaultDirectory()) / source);
    std::stringstream text;
    text << file.rdbuf();
    overlayContent = std::make_unique<engine::ContentLibrary>(world);
    ASSERT_TRUE(overlayContent->LoadTemplateText("AdOverlay", text.str(), source));
    ads->Network().overlayTemplate = overlayContent->Template("AdOverlay");
  }
  game::AdNetwork& Net() { return ads->Network(); }
  const game::AdNetworkTuning& Tuning() { return Net().Tuning(); }
  game::AdOverlay* Overlay() { return Net().Overlay(); }
  bool AdOnScreen() { return Overlay() && Overlay()->IsOpen(); }

  // Runs until the condition holds, at most `limit` seconds of real frames.
  template <class F>
  bool RunUntil(F&& done, double limit = 200) {
    for (double t = 0; t <= limit; t += frame) {
      if (done()) return true;
      world.Tick(frame);
    }
    return done();
  }
  void WaitForRewarded() {
    ASSERT_TRUE(
        RunUntil([&] { return Net().IsReady(game::AdFormat::Rewarded, ads->adRewardUnitId); }));
  }
  void WaitForInterstitial() {
    ASSERT_TRUE(
        RunUntil([&] { return Net().IsReady(game::AdFormat::Interstitial, ads->adInterUnitId); }));
  }
  // Game time, as the base fixture's, but it gives up (and fails) instead of
  // spinning when the game stands still under an ad.
  void Advance(double seconds) {
    const double target = world.TimeExact() + seconds;
    for (long n = static_cast<long>(seconds / frame) * 2 + 100; n > 0; --n) {
      const double left = target - world.TimeExact();
      if (left <= 1e-9) return;
      world.Tick(static_cast<float>(left < frame ? left : frame));
    }
    ADD_FAILURE() << "game time stands still (an ad on screen?)";
  }
  // A press and release on a button's centre, as a finger would.
  void Tap(engine::Button* b) {
    ASSERT_NE(b, nullptr);
    for (engine::SceneNode* n = b->Node(); n; n = n->Parent())
      if (auto* c = n->GetComponent<engine::Canvas>()) c->Layout();
    engine::Vec2 p = b->Node()->GetComponent<engine::RectTransform>()->ScreenCenter();
    Tap(p);
  }
  void Tap(engine::Vec2 p) {
    engine::Pointer().Push(engine::PointerAction::Down, p);
    engine::Pointer().Push(engine::PointerAction::Up, p);
    Frames(1);
  }
  // Frames of real (unscaled) time: the overlay counts these while the game stands.
  void RealSeconds(double s) {
    for (double t = 0; t + 1e-9 < s; t += frame) world.Tick(frame);
  }
  std::string JournalPath() const { return folder + "/ads.jsonl"; }

  std::string folder;
  game::LevelManager* levels = nullptr;
  game::VornAdsManager* ads = nullptr;
};

}  // namespace adstest
