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
#include "game/ui/FreeSpinTimer.h"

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
          const Vec2 drawn = device->MeasureText(t->text, t->DrawnFontSize() * 0.5f, t->bold);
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

  // An interstitial: the cross stays shut until its countdown ends.
  auto& net = ads->Network();
  for (int i = 0; i < 4000 && !net.IsReady(game::AdFormat::Interstitial, ads->adInterUnitId); ++i)
    Frames(1);
  net.Show(game::AdFormat::Interstitial, ads->adInterUnitId);
  Frames(2);
  ASSERT_TRUE(AdOnScreen());
  EXPECT_FALSE(card->CanClose());
  EXPECT_NE(card->CountdownText().find("Close in"), std::string::npos);
  Draw();
  Shot("ad_interstitial.png");
  RealSeconds(net.Tuning().interstitialSeconds + 0.2);
  Tap(card->CloseButton());
  Frames(2);
  EXPECT_FALSE(AdOnScreen());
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

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// At every angle the wheel may show (each resting angle and the ones between), each gift's
// number and its unit are drawn one above the other, never over each other.
TEST_F(ScreensLookTest, AGiftsUnitNeverCoversItsNumberAtAnyAngle) {
  Load();
  ShowHud();
  wheel->Show();
  Advance(1);
  game::UILuckWheelAction* action = wheel->luckyWheel.Get();
  std::vector<float> angles = {0, 10, 22.5f, 45, 67.5f, 90, 135, 180, 200, 225, 270, 300, 315};
  for (int index = 1; index <= 8; ++index) angles.push_back(action->RestAngle(index));
  engine::SceneNode* wheelNode = action->Wheel.Get();
  for (float angle : angles) {
    action->SetWheelAngle(angle);
    LayoutAll();
    Draw();
    int pairs = 0;
    for (std::size_t c = 0; c < wheelNode->ChildCount(); ++c) {
      engine::SceneNode* gift = wheelNode->Child(c);
      engine::SceneNode* value = gift->Find("Value");
      engine::SceneNode* unit = gift->Find("Unit");
      if (!value || !unit) continue;
      const Rect* v = value->GetComponent<engine::Text>()->DrawnRect();
      const Rect* u = unit->GetComponent<engine::Text>()->DrawnRect();
      ASSERT_TRUE(v && u) << gift->Name();
      EXPECT_FALSE(Overlap(*v, *u)) << gift->Name() << " at " << angle << " degrees";
      EXPECT_LT(v->y + v->h * 0.5f, u->y) << gift->Name() << " at " << angle << ": unit below";
      ++pairs;
    }
    EXPECT_EQ(pairs, 6);
  }
}

// After the free spin the ad-spin button stands alone in the middle of the row, with the time
// to the next free spin above it, counting down; when the wait is over the pair comes back.
TEST_F(ScreensLookTest, AfterAFreeSpinTheRowIsCentredAndCountsDown) {
  Load();
  ShowHud();
  wheel->Show();
  Advance(1);
  engine::SceneNode* card = world.Find("WheelScreen/Panel/Card");
  engine::SceneNode* ad = wheel->rewardSpinButton->Node();
  engine::Text* countdown = wheel->freeSpinCountdown.Get();
  ASSERT_NE(countdown, nullptr);
  LayoutAll();
  const float middle = ScreenRect(card).Center().x;
  EXPECT_FALSE(countdown->Node()->ActiveInHierarchy());
  EXPECT_GT(ScreenRect(ad).x, middle) << "beside the free-spin button while it shows";

  Tap(wheel->freeSpinButton.Get());
  Advance(1);
  EXPECT_FALSE(countdown->Node()->ActiveInHierarchy()) << "no countdown mid-spin";
  Advance(5);
  ASSERT_FALSE(wheel->IsSpinning());
  LayoutAll();
  Draw();
  EXPECT_FALSE(wheel->ButtonFreeSpin->ActiveSelf());
  EXPECT_NEAR(ScreenRect(ad).Center().x, middle, 1);
  ASSERT_TRUE(countdown->Node()->ActiveInHierarchy());
  EXPECT_EQ(countdown->text, "FREE SPIN IN 5:00:00");
  const Rect* shown = countdown->DrawnRect();
  ASSERT_NE(shown, nullptr);
  EXPECT_NEAR(shown->Center().x, middle, 2);
  EXPECT_LE(shown->y + shown->h, ScreenRect(ad).y) << "above the button";

  now += 1;
  Frames(1);
  EXPECT_EQ(countdown->text, "FREE SPIN IN 4:59:59");
  now += 3 * 3600 + 25 * 60;
  Frames(1);
  EXPECT_EQ(countdown->text, "FREE SPIN IN 1:34:59");
  now += 1 * 3600 + 34 * 60 + 59;
  Frames(1);
  EXPECT_TRUE(wheel->ButtonFreeSpin->ActiveSelf());
  EXPECT_FALSE(countdown->Node()->ActiveSelf());
  LayoutAll();
  EXPECT_GT(ScreenRect(ad).x, middle);
}

TEST(FreeSpinCountdownTest, FormatsHoursMinutesAndSeconds) {
  const struct {
    int seconds;
    const char* text;
  } cases[] = {{0, "0:00:00"},           {-5, "0:00:00"},
               {59, "0:00:59"},          {61, "0:01:01"},
               {5 * 3600, "5:00:00"},    {4 * 3600 + 59 * 60 + 59, "4:59:59"},
               {100 * 3600, "100:00:00"}};
  for (const auto& c : cases)
    EXPECT_STREQ(game::FormatCountdown(c.seconds).text, c.text) << c.seconds;
}

}  // namespace
