// The shop and the wheel drawn on a 540 x 960 view as a player sees them: every button inside
// the side margins and above the ad banner, row labels that fit their buttons, and the pointer
// over the sector of the gift granted. Set BRAWNIX_SHOT_DIR to keep shop.png, shop_skins.png
// and wheel.png there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ScreensFixture.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"

using engine::Rect;
using engine::Vec2;
using game::DataManager;
using screenstest::ScreensTest;
using TypeSkin = game::ItemSkinData::TypeSkin;

namespace {

class ScreensLookTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    device = engine::RenderDevice::CreateOffscreen(540, 960);
    if (!device) GTEST_SKIP() << "no software renderer";
    engine::SceneNode* cam = Node("Camera");
    cam->SetPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>()->backgroundColor = {0.56f, 0.76f, 0.94f, 1};
  }
  // Draws the world as it stands, without advancing it: only the frames a check reads are
  // drawn (the layout is the same without a device, 540 x 960 being the default screen).
  void Draw() {
    engine::RenderSystem& rendering = world.System<engine::RenderSystem>();
    rendering.SetDevice(device.get());
    rendering.RenderPhase();
    rendering.SetDevice(nullptr);
  }
  Rect ScreenRect(engine::SceneNode* n) {
    Vec2 c[4];
    n->GetComponent<engine::RectTransform>()->ScreenCorners(c);
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  // Every active button under `root` inside 5 % side margins, below the HUD strip and above
  // the banner (160 units, 80 pixels here).
  void ExpectButtonsReachable(const char* root) {
    Draw();  // each label at the size its box fits
    std::vector<engine::Button*> buttons;
    world.Find(root)->GetComponentsInChildren(buttons);
    ASSERT_FALSE(buttons.empty());
    for (engine::Button* b : buttons) {
      const Rect r = ScreenRect(b->Node());
      const std::string name = b->Node()->Name();
      EXPECT_GE(r.x, 540 * 0.05f - 1) << name;
      EXPECT_LE(r.x + r.w, 540 * 0.95f + 1) << name;
      EXPECT_GE(r.y, 115) << name;
      EXPECT_LE(r.y + r.h, 960 - 80) << name;
      for (std::size_t i = 0; i < b->Node()->ChildCount(); ++i)
        if (auto* t = b->Node()->Child(i)->GetComponent<engine::Text>()) {
          const Vec2 drawn = device->MeasureText(t->text, t->DrawnFontSize() * 0.5f);
          EXPECT_LE(drawn.x, r.w) << name << " " << t->text;
        }
    }
  }
  void Shot(const char* name) {
    if (const char* dir = std::getenv("BRAWNIX_SHOT_DIR")) {
      EXPECT_TRUE(device->SavePng(std::string(dir) + "/" + name));
    }
  }
  void ShowHud() {
    game::UICommon::Instance->Show(false);
    Frames(1);
  }

  std::unique_ptr<engine::RenderDevice> device;
};

TEST_F(ScreensLookTest, ShopReadsAtPhoneSize) {
  DataManager::SetCoin(1250);
  DataManager::SetGem(35);
  DataManager::SetCurrentLevel(7);
  engine::Prefs().SetInt("Unlocked_Skin_HEAD_1", 1);
  Load();
  ShowHud();
  shop->Show();
  Advance(1.5);
  ExpectButtonsReachable("ShopScreen");
  Shot("shop.png");
  Tap(shop->skinTabButton.Get());
  Advance(0.3);
  ExpectButtonsReachable("ShopScreen");
  Shot("shop_skins.png");
}

// The ad card is content like every screen: its buttons are where a thumb reaches them, the
// countdown runs and the cross closes it once the reward is earned.
TEST_F(ScreensLookTest, AdCardReadsAtPhoneSizeAndCloses) {
  Load();
  StartAds();
  ads->Network().Show(game::AdFormat::Rewarded, ads->adRewardUnitId);
  Frames(2);
  ASSERT_TRUE(AdOnScreen());
  game::AdOverlay* card = ads->Network().Overlay();
  ExpectButtonsReachable("Ads/AdOverlay");
  EXPECT_NE(card->CountdownText().find("Reward in"), std::string::npos);
  Shot("ad_rewarded.png");
  WatchAd();
}

TEST_F(ScreensLookTest, WheelReadsAtPhoneSizeAndStopsOnTheGiftGranted) {
  DataManager::SetCoin(1250);
  Load();
  ShowHud();
  wheel->Show();
  Advance(1);
  ExpectButtonsReachable("WheelScreen");
  Shot("wheel.png");

  engine::LogCapture log;
  Tap(wheel->freeSpinButton.Get());
  Advance(5);
  int index = -1;
  for (const auto& line : log.Lines())
    if (line.text.rfind("indexGiftRandom: ", 0) == 0) index = std::stoi(line.text.substr(17));
  ASSERT_GE(index, 1);
  Frames(1);
  Draw();
  Shot("wheel_spun.png");
  // Just under the pointer's tip, beside the label, the sector's own colour shows: orange for
  // 200 coins, violet for gems, red for 400, grey for nothing.
  engine::SceneNode* pointer = wheel->luckyWheel->SelectIcon.Get();
  const Rect tip = ScreenRect(pointer);
  const engine::Color c = device->ReadPixel(int(tip.x + tip.w / 2 + 28), int(tip.y + tip.h + 14));
  game::UILuckyWheel::Gift gift = game::UILuckyWheel::GiftAt(index);
  if (gift.coins == 200) {
    EXPECT_GT(c.r, 0.9f);
    EXPECT_GT(c.g, 0.5f);
    EXPECT_LT(c.b, 0.3f);
  } else if (gift.gems > 0) {
    EXPECT_GT(c.b, 0.8f);
    EXPECT_LT(c.g, 0.5f);
  } else if (gift.coins == 400) {
    EXPECT_GT(c.r, 0.9f);
    EXPECT_LT(c.g, 0.5f);
  } else {
    EXPECT_NEAR(c.r, c.b, 0.2f);
  }
}

}  // namespace
