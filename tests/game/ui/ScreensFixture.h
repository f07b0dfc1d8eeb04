#pragma once
// The shop and the lucky wheel as content lays them out (scenes/screens/50_shop.json and
// 60_wheel.json) over the HUD and the shipped skin catalogue, in a headless world with a
// 540 x 960 pointer. Ads are off unless a test starts the ads manager.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/content/ContentLibrary.h"
#include "engine/input/Pointer.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/DataManager.h"
#include "game/economy/UIShop.h"
#include "game/level/LevelManager.h"
#include "game/services/AdNetwork.h"
#include "game/services/AdOverlay.h"
#include "game/services/AdsOptions.h"
#include "game/services/VornAdsManager.h"
#include "game/ui/SkinItemUI.h"
#include "game/ui/UICommon.h"
#include "game/ui/UILuckyWheel.h"
#include "game/ui/UIShopScreen.h"
#include "support/WorldFixture.h"

namespace screenstest {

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
    engine::Random::Seed(17);
    char tmpl[] = "/tmp/brawnix-screens-XXXXXX";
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
    engine::SetPrefs(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // The HUD, the catalogue and the two screens; runs the first frame.
  void Load() {
    content = std::make_unique<engine::ContentLibrary>(world);
    ASSERT_TRUE(content->Load(engine::ContentLibrary::DefaultDirectory()));
    ASSERT_TRUE(content->LoadScene("hud"));
    catalogue = Node("Economy")->AddComponent<game::UIShop>();
    ASSERT_TRUE(content->LoadScene("screens/50_shop"));
    ASSERT_TRUE(content->LoadScene("screens/60_wheel"));
    shop = game::UIShopScreen::Instance;
    wheel = game::UILuckyWheel::Instace;
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(wheel, nullptr);
    wheel->clock = [this] { return now; };
    Frames(1);
  }
  // The ads manager with every ad filled and shown; waits until a rewarded ad is ready.
  void StartAds(game::AdsMode mode = game::AdsMode::Always) {
    UseAds({{mode, 1}, folder});
    levels = Node("Levels")->AddComponent<game::LevelManager>();
    ads = Node("Ads")->AddComponent<game::VornAdsManager>();
    ads->Network().overlayTemplate = content->Template("AdOverlay");
    Frames(1);
    levels->currentLevel = 2;
    for (int i = 0; i < 2000 && !RewardedReady(); ++i) Frames(1);
    ASSERT_TRUE(RewardedReady());
  }
  bool RewardedReady() {
    return ads && ads->Network().IsReady(game::AdFormat::Rewarded, ads->adRewardUnitId);
  }
  bool AdOnScreen() {
    return ads && ads->Network().Overlay() && ads->Network().Overlay()->IsOpen();
  }
  // Watches the rewarded ad on screen to its end and closes it.
  void WatchAd() {
    ASSERT_TRUE(AdOnScreen());
    RealSeconds(ads->Network().Tuning().rewardedSeconds + 0.2);
    Tap(ads->Network().Overlay()->CloseButton());
    Frames(2);
    ASSERT_FALSE(AdOnScreen());
    for (int i = 0; i < 2000 && !RewardedReady(); ++i) Frames(1);
  }
  void SkipAd() {
    ASSERT_TRUE(AdOnScreen());
    RealSeconds(0.5);
    Tap(ads->Network().Overlay()->CloseButton());
    Frames(2);
    for (int i = 0; i < 2000 && !RewardedReady(); ++i) Frames(1);
  }
  void RealSeconds(double s) {
    for (double t = 0; t + 1e-9 < s; t += frame) world.Tick(frame);
  }

  // A press and release on a button's centre, as a finger would.
  void Tap(engine::Button* b) {
    ASSERT_NE(b, nullptr);
    LayoutAll();
    for (engine::SceneNode* n = b->Node(); n; n = n->Parent())
      if (auto* c = n->GetComponent<engine::Canvas>()) c->Layout();
    Tap(b->Node()->GetComponent<engine::RectTransform>()->ScreenCenter());
  }
  void Tap(engine::Vec2 p) {
    engine::Pointer().Push(engine::PointerAction::Down, p);
    engine::Pointer().Push(engine::PointerAction::Up, p);
    Frames(1);
  }
  void LayoutAll() {
    for (const char* root : {"HUD", "ShopScreen", "WheelScreen"})
      if (engine::SceneNode* n = world.Find(root))
        if (auto* c = n->GetComponent<engine::Canvas>()) c->Layout();
  }

  game::SkinItemUI* Row(game::ItemSkinData::TypeSkin t, int i) {
    const auto& rows = shop->Rows(t);
    return i < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(i)].Get() : nullptr;
  }
  engine::Button* Shown(game::SkinItemUI* row) { return row ? row->ShownButton() : nullptr; }

  std::string folder;
  std::unique_ptr<engine::ContentLibrary> content;
  game::UIShop* catalogue = nullptr;
  game::UIShopScreen* shop = nullptr;
  game::UILuckyWheel* wheel = nullptr;
  game::LevelManager* levels = nullptr;
  game::VornAdsManager* ads = nullptr;
  std::time_t now = 1800000000;  // the wheel's wall clock
};

}  // namespace screenstest
