// The choose-weapon popup, the settings panel and the rating prompt drawn at
// 540 x 960 as content lays them out: every button lies inside the view and
// is big enough for a thumb, every label fits its box, the switches' on and
// off looks differ. Set BRAWNIX_SHOT_DIR to keep popup.png, settings.png
// rate.png and leave.png there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "ScreenFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/economy/UIShop.h"
#include "game/services/SoundManager.h"
#include "game/ui/PopupChooseWeapon.h"
#include "game/ui/PopupLeaveLevel.h"
#include "game/ui/UIRate.h"
#include "game/ui/UISetting.h"

using engine::Rect;

namespace {

class PopupScreensLookTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    screentest::ScreenTest::SetUp();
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
    engine::Vec2 c[4];
    n->GetComponent<engine::RectTransform>()->ScreenCorners(c);
    return {c[0].x, c[2].y, c[2].x - c[0].x, c[0].y - c[2].y};
  }
  void ForEachBelow(engine::SceneNode* n, const std::function<void(engine::SceneNode*)>& f) {
    if (!n->ActiveInHierarchy()) return;
    f(n);
    for (std::size_t i = 0; i < n->ChildCount(); ++i) ForEachBelow(n->Child(i), f);
  }
  // Every shown button inside the view, at least 40 px across; every shown
  // label's text within its box.
  void CheckReadable(const char* root) {
    Draw();  // each label at the size its box fits, and the pixels read after
    engine::SceneNode* r = world.Find(root);
    ASSERT_NE(r, nullptr);
    int buttons = 0;
    ForEachBelow(r, [&](engine::SceneNode* n) {
      if (n->GetComponent<engine::Button>()) {
        ++buttons;
        const Rect b = ScreenRect(n);
        EXPECT_GE(b.x, 0) << n->Name();
        EXPECT_LE(b.x + b.w, 541) << n->Name();
        EXPECT_GE(b.y, 0) << n->Name();
        EXPECT_LE(b.y + b.h, 961) << n->Name();
        EXPECT_GE(std::min(b.w, b.h), 40) << n->Name();
      }
      if (auto* t = n->GetComponent<engine::Text>(); t && !t->text.empty()) {
        const Rect box = ScreenRect(n);
        const float size = t->bestFit ? t->DrawnFontSize() : t->fontSize;
        const engine::Vec2 drawn = device->MeasureText(t->text, size * 0.5f, t->bold);
        EXPECT_LE(drawn.x, box.w + 1) << n->Name() << " \"" << t->text << "\"";
      }
    });
    EXPECT_GT(buttons, 0);
  }
  void Shot(const char* name) {
    if (const char* dir = std::getenv("BRAWNIX_SHOT_DIR")) {
      EXPECT_TRUE(device->SavePng(std::string(dir) + "/" + name));
    }
  }

  std::unique_ptr<engine::RenderDevice> device;
};

TEST_F(PopupScreensLookTest, ChooseWeaponShowsTwoCardsWithTheirBonus) {
  engine::SceneNode* shop = Node("Shop");
  shop->AddComponent<game::UIShop>();  // the shipped catalogue
  ASSERT_TRUE(LoadScreen("screens/70_popup"));
  Frames(1);
  ASSERT_TRUE(game::PopupChooseWeapon::Instance->Init(25));
  // The longest name on the first card.
  game::UIShop* catalogue = game::UIShop::Instance;
  ASSERT_NE(catalogue, nullptr);
  for (const auto& w : catalogue->weaponItemDataList())
    if (w.avatar == "shop/weapon_sword_shield")
      game::PopupChooseWeapon::Instance->SetWeaponInfo(w, catalogue->weaponItemDataList()[0]);
  Advance(1);
  CheckReadable("ChooseWeapon");
  const Rect a = ScreenRect(world.Find("ChooseWeapon/Backdrop/Weapon1"));
  const Rect b = ScreenRect(world.Find("ChooseWeapon/Backdrop/Weapon2"));
  EXPECT_LT(a.x + a.w, b.x) << "the cards stand apart";
  Shot("popup.png");
}

TEST_F(PopupScreensLookTest, SettingsSwitchesLookDifferentOnAndOff) {
  Node("Sound")->AddComponent<game::SoundManager>();
  engine::Prefs().SetInt(game::SoundManager::MusicOnKey, 0);
  game::SoundManager::Instance->SetIsMusicOn(false);
  ASSERT_TRUE(LoadScreen("screens/80_settings"));
  Frames(1);
  game::UISetting::Instance->Show();
  Advance(1);
  CheckReadable("Settings");
  // The middle of the on switch (sound) is green, of the off one (music) grey.
  const Rect on = ScreenRect(world.Find("Settings/Panel/Table/Sound/Switch"));
  const Rect off = ScreenRect(world.Find("Settings/Panel/Table/Music/Switch"));
  const engine::Color g = device->ReadPixel(int(on.x + on.w * 0.5f), int(on.y + on.h * 0.85f));
  const engine::Color grey =
      device->ReadPixel(int(off.x + off.w * 0.5f), int(off.y + off.h * 0.85f));
  EXPECT_GT(g.g, g.r + 0.2f);
  EXPECT_LT(std::abs(grey.g - grey.r), 0.15f);
  Shot("settings.png");
}

TEST_F(PopupScreensLookTest, RatePromptShowsFiveStarsAndItsButtons) {
  ASSERT_TRUE(LoadScreen("screens/90_rate"));
  Frames(1);
  game::UIRate::Instance->Show(5);
  Advance(1);
  game::UIRate::Instance->SetStar(4);
  Frames(1);
  CheckReadable("Rate");
  // Its close button sits at the table's top right, inside the view.
  const Rect table = ScreenRect(world.Find("Rate/Backdrop/Table"));
  const Rect close = ScreenRect(world.Find("Rate/Backdrop/Table/Close"));
  EXPECT_GT(close.x + close.w * 0.5f, table.x + table.w * 0.75f);
  EXPECT_LT(close.y + close.h * 0.5f, table.y + table.h * 0.25f);
  Shot("rate.png");
}

TEST_F(PopupScreensLookTest, LeaveQuestionShowsItsTwoAnswers) {
  ASSERT_TRUE(LoadScreen("screens/85_leave"));
  Frames(1);
  EXPECT_FALSE(world.Find("LeaveLevel/Backdrop")->ActiveInHierarchy()) << "closed until asked";
  game::PopupLeaveLevel* ask = game::PopupLeaveLevel::Instance;
  ASSERT_NE(ask, nullptr);
  ask->Show();
  EXPECT_EQ(world.TimeScale(), 0);
  Frames(50);  // its pop runs on real time while the game stands still
  EXPECT_EQ(ask->fade->Alpha(), 1);
  EXPECT_FLOAT_EQ(ask->table->LocalScale().x, 1);
  CheckReadable("LeaveLevel");
  // The main answer is the accent one, the other calmer; both clear of each other.
  const Rect leave = ScreenRect(ask->ButtonLeave->Node());
  const Rect stay = ScreenRect(ask->ButtonStay->Node());
  EXPECT_LT(leave.y + leave.h, stay.y);
  EXPECT_GT(leave.w, stay.w);
  EXPECT_TRUE(ask->ButtonLeave->defaultButton);
  Shot("leave.png");
  ask->Hide();
  EXPECT_EQ(world.TimeScale(), 1);
}

}  // namespace
