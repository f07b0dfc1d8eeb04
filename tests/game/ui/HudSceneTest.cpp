// The HUD as content lays it out (content/scenes/hud.json), drawn on a
// 540 x 960 view: it loads cleanly, shows the stored balances and the level,
// and its panels sit inside the safe margins without overlapping. Set
// BRAWNIX_SHOT_DIR to keep the frame as hud.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneNode.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/DataManager.h"
#include "game/ui/UICommon.h"
#include "support/WorldFixture.h"

using engine::Rect;
using engine::Vec2;
using game::DataManager;
using game::UICommon;

namespace {

class HudSceneTest : public testsupport::WorldTest {
 protected:
  void SetUp() override {
    engine::SetPrefs(nullptr);
    device = engine::RenderDevice::CreateOffscreen(540, 960);
    if (!device) GTEST_SKIP() << "no software renderer";
    world.System<engine::RenderSystem>().SetDevice(device.get());
    engine::SceneNode* cam = Node("Camera");
    cam->SetPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>()->backgroundColor = {0.56f, 0.76f, 0.94f, 1};
  }
  void TearDown() override {
    if (device) world.System<engine::RenderSystem>().SetDevice(nullptr);
    engine::SetPrefs(nullptr);
  }

  bool LoadHud() {
    const std::string path = engine::ContentLibrary::DefaultDirectory() + "/scenes/hud.json";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    content = std::make_unique<engine::ContentLibrary>(world);
    return content->LoadSceneText(text.str(), "scenes/hud.json");
  }
  Rect ScreenRect(const char* path) {
    engine::SceneNode* n = world.Find(path);
    if (!n) return {};
    Vec2 c[4];
    n->GetComponent<engine::RectTransform>()->ScreenCorners(c);
    return {c[0].x, c[2].y, c[2].x - c[0].x, c[0].y - c[2].y};
  }
  static bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  }

  std::unique_ptr<engine::RenderDevice> device;
  std::unique_ptr<engine::ContentLibrary> content;
};

TEST_F(HudSceneTest, ShownHudReadsAtPhoneSize) {
  DataManager::SetCoin(1250);
  DataManager::SetGem(35);
  DataManager::SetCurrentLevel(7);
  ASSERT_TRUE(LoadHud());
  UICommon* hud = UICommon::Instance;
  ASSERT_NE(hud, nullptr);
  Frames(1);
  hud->Show();
  hud->ShowLevelNote("Kill All Enermy");
  Advance(4);

  EXPECT_EQ(hud->CoinText->text, "1250");
  EXPECT_EQ(hud->GemText->text, "35");
  EXPECT_EQ(hud->LevelText->text, "LEVEL 7");
  EXPECT_FLOAT_EQ(hud->NoteLevelText->Alpha(), 1);

  // Inside a 5 % margin at the top and the sides, and apart from each other.
  const char* panels[] = {"HUD/CoinPanel", "HUD/GemPanel", "HUD/LevelPanel", "HUD/NoteLevelText"};
  for (const char* p : panels) {
    const Rect r = ScreenRect(p);
    EXPECT_GT(r.w, 0) << p;
    EXPECT_GE(r.x, 540 * 0.05f - 1) << p;
    EXPECT_LE(r.x + r.w, 540 * 0.95f + 1) << p;
    EXPECT_GE(r.y, 960 * 0.05f - 1) << p;
  }
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      EXPECT_FALSE(Overlap(ScreenRect(panels[i]), ScreenRect(panels[j])))
          << panels[i] << " and " << panels[j];

  // A long balance still fits its panel.
  hud->SetCoin(98765432, false);
  Frames(1);
  const engine::Text* count = hud->CoinText.Get();
  const Rect box = ScreenRect("HUD/CoinPanel/Count");
  const Vec2 drawn = device->MeasureText(count->text, count->DrawnFontSize() * 0.5f, count->bold);
  EXPECT_LE(drawn.x, box.w + 1);
  hud->SetCoin(1250, false);
  Frames(1);

  // The coin's face, between its rim and its edge, is drawn gold.
  const Rect icon = ScreenRect("HUD/CoinPanel/Icon");
  const engine::Color gold =
      device->ReadPixel(int(icon.x + icon.w * 0.5f + 17), int(icon.y + icon.h * 0.5f));
  EXPECT_GT(gold.r, 0.8f);
  EXPECT_GT(gold.g, 0.6f);
  EXPECT_LT(gold.b, 0.5f);

  if (const char* dir = std::getenv("BRAWNIX_SHOT_DIR")) {
    EXPECT_TRUE(device->SavePng(std::string(dir) + "/hud.png"));
  }
}

}  // namespace
