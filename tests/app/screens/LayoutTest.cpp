// Every screen and popup of the game scene drawn at 540 x 960, as a player meets them: the
// loading bar, the start screen, play with its HUD, the level-complete panels, the shop's four
// tabs, the lucky wheel before and after a spin, the settings, the rating prompt and the
// weapon offer. On each, every text drawn is collected with the rectangle its glyphs covered,
// and the check fails when two texts overlap, a text leaves its button or the screen, a text
// sits in the ad banner's strip (kept free at the bottom whether or not a banner shows), or a
// number or a title is not in the bold face with a dark outline.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "game/services/AdBanner.h"
#include "game/ui/PopupChooseWeapon.h"
#include "game/ui/UICompleteGame.h"
#include "game/ui/UILuckyWheel.h"
#include "game/ui/UIRate.h"
#include "game/ui/UISetting.h"
#include "game/ui/UIShopScreen.h"

namespace {

using engine::Rect;
using engine::Vec2;

constexpr float kW = 540, kH = 960;
// Glyph boxes include their outline and a pixel of smoothing: touching by this much is not
// an overlap a player sees.
constexpr float kSlack = 2;

bool Overlap(const Rect& a, const Rect& b) {
  return a.x + kSlack < b.x + b.w && b.x + kSlack < a.x + a.w && a.y + kSlack < b.y + b.h &&
         b.y + kSlack < a.y + a.h;
}
bool Inside(const Rect& in, const Rect& out) {
  return in.x >= out.x - kSlack && in.y >= out.y - kSlack &&
         in.x + in.w <= out.x + out.w + kSlack && in.y + in.h <= out.y + out.h + kSlack;
}
std::string Show(const Rect& r) {
  std::ostringstream s;
  s << "(" << r.x << ", " << r.y << " " << r.w << " x " << r.h << ")";
  return s.str();
}
std::string PathOf(const engine::SceneNode* n) {
  std::string p;
  for (; n; n = n->Parent()) p = "/" + n->Name() + p;
  return p;
}

class LayoutTest : public testsupport::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    device = engine::RenderDevice::CreateOffscreen(int(kW), int(kH));
    if (!device) GTEST_SKIP() << "no software renderer";
  }

  // The game scene on a later launch, at `level`, its first frame run (the loading bar up).
  void Launch(int level = 3) {
    game::DataManager::SetFirstPlayTime(false);
    game::DataManager::SetCurrentLevel(level);
    game::DataManager::SetCoin(12500);
    game::DataManager::SetGem(350);
    BuildGameScene();
    if (HasFatalFailure()) return;
    gc = game::GameController::Instance;
    ASSERT_NE(gc, nullptr);
    if (game::UILuckyWheel* wheel = game::UILuckyWheel::Instace)
      wheel->clock = [] { return std::time_t{1800000000}; };
    Frames(1);
  }

  void Draw() {
    engine::RenderSystem& rendering = world.System<engine::RenderSystem>();
    rendering.SetDevice(device.get());
    rendering.RenderPhase();
    rendering.SetDevice(nullptr);
  }
  static Rect ScreenRect(const engine::SceneNode* n) {
    Vec2 c[4];
    n->GetComponent<engine::RectTransform>()->ScreenCorners(c);
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }

  struct Shown {
    engine::Text* text;
    Rect rect;
    const engine::SceneNode* button;  // the nearest button above it, if any
  };

  // Draws a frame and checks every text drawn under `roots` (canvas root names).
  void Check(const std::string& state, std::vector<const char*> roots) {
    SCOPED_TRACE(state);
    std::vector<engine::Text*> texts;
    for (const char* root : roots) {
      engine::SceneNode* n = world.Find(root);
      ASSERT_NE(n, nullptr) << root;
      n->GetComponentsInChildren(texts, true);
    }
    for (engine::Text* t : texts) t->ForgetDrawn();
    Draw();
    std::vector<Shown> shown;
    for (engine::Text* t : texts) {
      const Rect* r = t->DrawnRect();
      if (!r || !t->Node()->ActiveInHierarchy()) continue;
      const engine::SceneNode* button = nullptr;
      for (const engine::SceneNode* p = t->Node(); p && !button; p = p->Parent())
        if (p->GetComponent<engine::Button>()) button = p;
      shown.push_back({t, *r, button});
    }
    ASSERT_FALSE(shown.empty());
    const Rect screen{0, 0, kW, kH};
    const float bannerTop = kH - game::AdBanner::ScreenHeight({kW, kH});
    for (const Shown& s : shown) {
      const std::string who = PathOf(s.text->Node()) + " \"" + s.text->text + "\" " + Show(s.rect);
      EXPECT_TRUE(Inside(s.rect, screen)) << who << " leaves the screen";
      EXPECT_LE(s.rect.y + s.rect.h, bannerTop + kSlack) << who << " is under the banner";
      // Numbers and titles in the bold face with a dark outline (a tab's name is a button's
      // label, not a title).
      const bool number = s.text->text.find_first_of("0123456789") != std::string::npos;
      const bool title =
          !s.button && (s.text->Node()->Name() == "Title" ||
                        (s.text->Node()->Parent() && s.text->Node()->Parent()->Name() == "Title"));
      if (number || title) {
        EXPECT_TRUE(s.text->bold) << who << " is a " << (number ? "number" : "title");
        EXPECT_GT(s.text->outlineWidth, 0) << who << " has no outline";
        const engine::Color o = s.text->outlineColor;
        EXPECT_LT(o.r + o.g + o.b, 1.5f) << who << ": the outline is dark";
      }
      if (s.button) {
        const Rect b = ScreenRect(s.button);
        EXPECT_TRUE(Inside(s.rect, b))
            << who << " leaves its button " << s.button->Name() << " " << Show(b);
      }
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
      for (std::size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(Overlap(shown[i].rect, shown[j].rect))
            << PathOf(shown[i].text->Node()) << " \"" << shown[i].text->text << "\" "
            << Show(shown[i].rect) << " overlaps " << PathOf(shown[j].text->Node()) << " \""
            << shown[j].text->text << "\" " << Show(shown[j].rect);
    ++checked;
    if (const char* dir = std::getenv("BRAWNIX_SHOT_DIR")) {
      std::string name = state;
      for (char& ch : name)
        if (ch == ' ' || ch == '/') ch = '_';
      EXPECT_TRUE(device->SavePng(std::string(dir) + "/layout_" + name + ".png"));
    }
  }
  void Tap(engine::Button* b) {
    ASSERT_NE(b, nullptr);
    PlayTest::Tap(PathOf(b->Node()).substr(1));
  }

  std::unique_ptr<engine::RenderDevice> device;
  int checked = 0;
};

TEST_F(LayoutTest, TheLaunchTheShopTheWheelAndThePopupsReadCleanly) {
  Launch();
  Advance(0.5);
  Check("loading", {"Loading"});
  Advance(4.5);
  Check("start", {"Start", "HUD"});

  game::UIShopScreen* shop = game::UIShopScreen::Instance;
  ASSERT_NE(shop, nullptr);
  shop->Show();
  Advance(1.5);
  Check("shop heads", {"ShopScreen", "HUD"});
  const std::pair<const char*, engine::Button*> tabs[] = {
      {"shop skins", shop->skinTabButton.Get()},
      {"shop outfits", shop->costumeTabButton.Get()},
      {"shop weapons", shop->weaponTabButton.Get()}};
  for (const auto& [name, tab] : tabs) {
    Tap(tab);
    Advance(0.5);
    Check(name, {"ShopScreen", "HUD"});
  }
  Tap(shop->backButton.Get());
  Advance(1.5);

  game::UILuckyWheel* wheel = game::UILuckyWheel::Instace;
  ASSERT_NE(wheel, nullptr);
  wheel->Show();
  Advance(1);
  Check("wheel", {"WheelScreen", "HUD"});
  Tap(wheel->freeSpinButton.Get());
  Advance(2);
  Check("wheel spinning", {"WheelScreen", "HUD"});
  Advance(4);
  ASSERT_FALSE(wheel->IsSpinning());
  Check("wheel after the free spin", {"WheelScreen", "HUD"});
  wheel->OnClose();
  Advance(1);

  game::UISetting::Instance->Show();
  Advance(1);
  Check("settings", {"Settings"});
  game::UISetting::Instance->Hide();
  Advance(1);

  game::UIRate::Instance->Show(5);
  Advance(1);
  Check("rating", {"Rate"});
  EXPECT_EQ(checked, 11);
}

TEST_F(LayoutTest, PlayTheWeaponOfferAndBothEndsReadCleanly) {
  engine::Prefs().SetInt("ShowPopupRate",
                         1);  // the rating prompt had its turn: its own check is above
  Launch(5);
  Advance(5);
  ASSERT_TRUE(game::PopupChooseWeapon::Instance->Init(25));
  Advance(1);
  Check("choose weapon", {"ChooseWeapon"});
  game::PopupChooseWeapon::Instance->Hide();
  Advance(1);

  PlayTest::Tap("Start/ButtonStart/Face");
  for (double t = 0; t < 20 && !gc->Started(); t += 0.1) Advance(0.1);
  ASSERT_TRUE(gc->Started());
  Advance(1);
  Check("gameplay", {"GamePlay", "HUD"});

  game::UICompleteGame* complete = game::UICompleteGame::Instance;
  ASSERT_NE(complete, nullptr);
  complete->Init(true, 250);
  Advance(2.5);
  Check("victory", {"Complete", "HUD"});
  complete->Init(false, 0);
  Advance(2.5);
  Check("level failed", {"Complete", "HUD"});
  EXPECT_EQ(checked, 4);
}

}  // namespace
