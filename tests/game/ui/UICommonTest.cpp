/*
 * Drives the HUD through game time and samples what it displays: coin and gem figures counting to
 * a balance, the row of level icons, the quest note and the sliding panels. Build wires a HUD by
 * hand, DataManager's static setters supply stored balances and the level, and Frames or Advance
 * moves the clock so a timed change can be read midway and at its end. The final test checks the
 * canvas size in a world of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/DataManager.h"
#include "game/economy/UIShop.h"
#include "game/ui/UICommon.h"
#include "game/ui/UIManager.h"
#include "support/WorldFixture.h"

using game::DataManager;
using game::UICommon;

namespace {

// The HUD wired as content wires it: two sliding panels with a figure each,
// a faded level panel with `icons` icons and its label, and the quest note.
class UICommonTest : public testsupport::WorldTest {
 protected:
  void SetUp() override { engine::SetPrefs(nullptr); }
  void TearDown() override { engine::SetPrefs(nullptr); }

  // hud is assigned before SlidePanel runs because SlidePanel parents its panels to hud->Node().
  // Nothing here ticks the world, so the HUD's first frame is left to the test.
  UICommon* Build(int icons = 5) {
    engine::SceneNode* root = Node("HUD");
    hud = root->AddComponent<UICommon>();
    hud->CoinText = Label("CoinText", SlidePanel("Coin", hud->TweenCoin));
    hud->GemText = Label("GemText", SlidePanel("Gem", hud->TweenGem));
    engine::SceneNode* levelPanel = Node("Level", root);
    auto* fade = levelPanel->AddComponent<game::UITweenFade>();
    fade->target = levelPanel->AddComponent<engine::AlphaGroup>();
    fade->begin = 1;
    hud->TweenLevel = fade;
    for (int i = 0; i < icons; ++i) {
      engine::SceneNode* icon = Node("Icon", levelPanel);
      icon->AddComponent<engine::RectTransform>();
      hud->IconLevels.push_back(icon->AddComponent<engine::Image>());
    }
    hud->LevelText = Label("LevelText", levelPanel);
    hud->NoteLevelText = Label("Note", root);
    hud->NoteLevelText->SetAlpha(0);
    return hud;
  }
  // Init is called by hand because the target is set after AddComponent has created the tween. The
  // hidden place is 300 units above the shown one, and the tween is handed back through field.
  engine::SceneNode* SlidePanel(const char* name, engine::Ref<game::UITweenMove>& field) {
    engine::SceneNode* panel = Node(name, hud->Node());
    auto* move = panel->AddComponent<game::UITweenMove>();
    move->target = panel->AddComponent<engine::RectTransform>();
    move->deltaPosition = {0, 300};
    move->Init();
    field = move;
    return panel;
  }
  engine::Text* Label(const char* name, engine::SceneNode* parent) {
    return Node(name, parent)->AddComponent<engine::Text>();
  }
  std::string Coins() const { return hud->CoinText->text; }
  std::string Gems() const { return hud->GemText->text; }
  engine::SceneNode* Icon(int i) const { return hud->IconLevels[i]->Node(); }
  float IconAlpha(int i) const { return hud->IconLevels[i]->color.a; }

  UICommon* hud = nullptr;
};

TEST_F(UICommonTest, FiguresStartOnTheStoredBalancesWithoutCounting) {
  DataManager::SetCoin(1250);
  DataManager::SetGem(7);
  Build();
  Frames(1);  // Start
  EXPECT_EQ(Coins(), "1250");
  EXPECT_EQ(Gems(), "7");
  EXPECT_EQ(UICommon::Instance, hud);
}

TEST_F(UICommonTest, CountsReachTheExactBalanceInTheirTime) {
  Build();
  Frames(1);
  // Passing false writes the figures at once, giving both counts a known start. After 0.3 s the
  // gems are between 5 and 10, after 0.55 s they are done while the coins still run, and after
  // 1.05 s the coins are done too.
  hud->SetCoin(200, false);
  hud->SetGem(5, false);
  hud->SetCoin(500);
  hud->SetGem(10);
  Advance(0.3);
  const float midGem = hud->ShownGem();
  EXPECT_GT(midGem, 5);
  EXPECT_LT(midGem, 10);
  Advance(0.25);
  EXPECT_EQ(Gems(), "10");  // 0.5 s and a frame
  const float midCoin = hud->ShownCoin();
  EXPECT_GT(midCoin, 200);
  EXPECT_LT(midCoin, 500);
  Advance(0.5);
  EXPECT_EQ(Coins(), "500");
  EXPECT_FLOAT_EQ(hud->ShownCoin(), 500);
}

TEST_F(UICommonTest, ASecondChangeCountsOnFromTheFigureReached) {
  Build();
  Frames(1);
  hud->SetCoin(0, false);
  hud->SetCoin(1000);
  Advance(0.5);
  const float reached = hud->ShownCoin();
  // The figure must be above the next target of 100, or the second count would not head down. It
  // also means that falling back to the old start of 0 would break the lower bound below.
  ASSERT_GT(reached, 100);
  hud->SetCoin(100);
  Frames(1);
  // Heading down from where it was, with no jump back to the old start.
  EXPECT_LE(hud->ShownCoin(), reached);
  EXPECT_GT(hud->ShownCoin(), reached - 50);
  Advance(1.1);
  EXPECT_EQ(Coins(), "100");
}

TEST_F(UICommonTest, FiguresShowTheWholePartInPlainDigits) {
  Build();
  Frames(1);
  // The fraction is dropped, not rounded, so 99.9 gives 99, and -0.5 gives 0 with no minus sign.
  // 3e9 is past the largest 32-bit signed integer, 2147483647, yet float holds it exactly, so each
  // digit can be compared.
  const struct {
    float value;
    const char* shown;
  } cases[] = {{99.9f, "99"}, {1250, "1250"}, {0.4f, "0"}, {-0.5f, "0"}, {3e9f, "3000000000"}};
  for (const auto& c : cases) {
    hud->SetCoin(c.value, false);
    EXPECT_EQ(Coins(), c.shown) << c.value;
  }
}

TEST_F(UICommonTest, ShowCuttingACountShortLandsOnTheNewBalance) {
  DataManager::SetCoin(200);
  Build();
  Frames(1);
  // The store goes from 200 to 500 and ReloadCoin starts a count towards it. Show must land on 500
  // with no frame run, and the later 1.5 s would expose a count that was still writing.
  DataManager::AddCoin(300);
  hud->ReloadCoin();
  Advance(0.3);
  ASSERT_NE(Coins(), "500");
  hud->Show();
  EXPECT_EQ(Coins(), "500");
  Advance(1.5);
  EXPECT_EQ(Coins(), "500");
}

TEST_F(UICommonTest, ACountOnAHiddenHudShowsTheBalanceAtOnce) {
  Build();
  Frames(1);
  hud->Node()->SetActive(false);  // an inactive behaviour runs no routine
  hud->SetGem(42);
  EXPECT_EQ(Gems(), "42");
}

// Which block of levels the row shows and how each icon ends after the
// routine: the current one large, the reached ones turned, later ones faint.
TEST_F(UICommonTest, LevelRowShowsTheBlockHoldingTheLevel) {
  // With five icons the first level shown is (level - 1) / 5 * 5 + 1 in whole numbers: level 10
  // gives 9 / 5 = 1 and so 6, level 11 gives 10 / 5 = 2 and so 11. One HUD serves all the cases,
  // so each Show must also undo the size and alpha left by the case before.
  const struct {
    int level;
    int firstShown;
  } cases[] = {{1, 1}, {5, 1}, {7, 6}, {10, 6}, {11, 11}};
  Build(5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    DataManager::SetCurrentLevel(c.level);
    hud->Show();
    EXPECT_EQ(hud->LevelText->text, "LEVEL " + std::to_string(c.level));
    EXPECT_FLOAT_EQ(IconAlpha(0), 0.5f);  // reset, not yet animated
    Advance(0.5 + 5 * 0.6 + 0.1);
    for (int i = 0; i < 5; ++i) {
      const int shown = c.firstShown + i;
      const float scale = Icon(i)->LocalScale().x;
      EXPECT_NEAR(scale, shown == c.level ? 1.2f : 1.0f, 1e-4f) << "icon " << i;
      EXPECT_FLOAT_EQ(IconAlpha(i), shown > c.level ? 0.5f : 1.0f) << "icon " << i;
      const float z = Icon(i)->LocalEulerAngles().z;
      if (shown <= c.level) {
        EXPECT_NEAR(std::fabs(z), 180, 0.1f) << "icon " << i;
      }
    }
  }
}

TEST_F(UICommonTest, AnIconAlreadyTurnedDoesNotTurnAgain) {
  Build(5);
  DataManager::SetCurrentLevel(2);
  hud->Show();
  Advance(4);
  const engine::Quat turned = Icon(0)->LocalRotation();
  hud->Show();
  for (int i = 0; i < 40; ++i) {
    Frames(10);
    // The dot product of two unit quaternions is 1 or -1 when they stand for the same rotation,
    // hence the absolute value. Sampling each 0.1 s for 4 s catches a second turn in progress,
    // which a look at the end would miss.
    const engine::Quat q = Icon(0)->LocalRotation();
    EXPECT_NEAR(std::fabs(q.x * turned.x + q.y * turned.y + q.z * turned.z + q.w * turned.w), 1,
                1e-4f);
  }
}

TEST_F(UICommonTest, AnEmptyIconRowStillNamesTheLevel) {
  Build(0);
  DataManager::SetCurrentLevel(3);
  hud->Show();
  Advance(4);
  EXPECT_EQ(hud->LevelText->text, "LEVEL 3");
}

TEST_F(UICommonTest, QuestNoteFadesInAndOutForTheCompleteScreen) {
  Build();
  Frames(1);
  hud->Show(false);
  hud->ShowLevelNote("Kill All Enermy");
  Advance(0.25);
  const float mid = hud->NoteLevelText->Alpha();
  EXPECT_GT(mid, 0.2f);
  EXPECT_LT(mid, 1);
  // A new note mid-fade replaces the text and goes on from the alpha reached.
  hud->ShowLevelNote("Save Girl");
  EXPECT_EQ(hud->NoteLevelText->text, "Save Girl");
  Frames(1);
  EXPECT_GE(hud->NoteLevelText->Alpha(), mid);
  Advance(0.5);
  EXPECT_FLOAT_EQ(hud->NoteLevelText->Alpha(), 1);

  hud->HideForUIComplete();
  Advance(0.6);
  EXPECT_FLOAT_EQ(hud->NoteLevelText->Alpha(), 0);
  EXPECT_FALSE(hud->TweenLevel->target->Node()->ActiveSelf());
  // Show puts the note away at once.
  hud->ShowLevelNote("Kill Boss");
  Advance(0.6);
  hud->Show();
  EXPECT_FLOAT_EQ(hud->NoteLevelText->Alpha(), 0);
}

TEST_F(UICommonTest, ShowSlidesThePanelsInAndShowCoinBringsOnlyTheCoins) {
  Build();
  Frames(1);
  engine::SceneNode* coin = hud->TweenCoin->target->Node();
  engine::SceneNode* gem = hud->TweenGem->target->Node();
  EXPECT_FALSE(coin->ActiveSelf());
  hud->ShowCoin();
  EXPECT_TRUE(coin->ActiveSelf());
  EXPECT_FALSE(gem->ActiveSelf());
  hud->Show();
  Advance(0.6);
  EXPECT_TRUE(gem->ActiveSelf());
  EXPECT_EQ(hud->TweenGem->target->anchoredPosition, hud->TweenGem->Begin());
  hud->Hide(false);
  EXPECT_FALSE(coin->ActiveSelf());
  EXPECT_FALSE(gem->ActiveSelf());
}

TEST_F(UICommonTest, SkinReloadIsLoggedAndHookedToTheShop) {
  auto* shop = Node("Shop")->AddComponent<game::UIShop>();
  Build();
  engine::LogCapture log;
  hud->ReLoadPlayerSkinUI();
  EXPECT_TRUE(log.Contains("Reload Skin"));

  Frames(1);
  ASSERT_TRUE(shop->onReloadPlayerSkin);
  // Cleared so that the next match can come from the shop's callback and not from the direct call
  // above.
  log.Clear();
  shop->onReloadPlayerSkin();
  EXPECT_TRUE(log.Contains("Reload Skin"));
}

// No frame is run, so Instance and the size must be right as soon as the manager is added. The
// positive width keeps two empty sizes from passing as equal.
TEST(UIManagerTest, CanvasSizeIsTheCanvasRectangle) {
  engine::World world;
  engine::SceneNode* root = world.CreateNode("Canvas");
  auto* canvas = root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::RectTransform>();
  auto* manager = root->AddComponent<game::UIManager>();
  EXPECT_EQ(game::UIManager::Instance, manager);
  const engine::Vec2 size = manager->CanvasSize();
  EXPECT_GT(size.x, 0);
  EXPECT_EQ(size, canvas->Size());
}

}  // namespace
