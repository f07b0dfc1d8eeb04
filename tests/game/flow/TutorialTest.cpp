/*
 * Checks the tutorial's guide: how the arrow is sized and turned between two world points, and
 * when the hand and arrow are shown. The fixture adds a hand and an arrow to the flow scene and
 * wires them into the tutorial manager. The first tests place the arrow directly, while the last
 * goes through level start, a press on the player and a later level.
 */
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/souls/Player.h"
#include "game/level/Quest.h"

namespace flowtest {
namespace {

namespace Quest = game::QuestId;

class TutorialTest : public FlowTest {
 protected:
  // The base setup has to run first, because it creates both the tutorial behind Instance and the
  // canvas the arrow hangs on.
  void SetUp() override {
    FlowTest::SetUp();
    tutorial = game::TutorialManager::Instance;
    hand = Node("Hand");
    engine::SceneNode* canvas = world.Find("Canvas");
    engine::SceneNode* frame = world.CreateNode("Arrow", canvas);
    arrow = frame->AddComponent<engine::RectTransform>();
    arrow->anchorMin = arrow->anchorMax = {0, 0};
    engine::SceneNode* body = world.CreateNode("Icon", frame);
    icon = body->AddComponent<engine::RectTransform>();
    icon->sizeDelta = {50, 200};
    fill = body->AddComponent<engine::Image>();
    // The arrow lies on the same canvas as the input surface and must not catch the press meant
    // for the commander under it.
    fill->raycastTarget = false;
    tutorial->help = hand;
    tutorial->arrowHelp = arrow;
    tutorial->arrowHelpIcon = icon;
    tutorial->arrowHelpImage = fill;
    // Gives the new rects their layout before a test places the arrow.
    canvas->GetComponent<engine::Canvas>()->Layout();
  }
  // World units per canvas unit: a 12-unit-high view on 1920 canvas units.
  static constexpr float kUnit = 12.0f / 1920.0f;

  game::TutorialManager* tutorial = nullptr;
  engine::SceneNode* hand = nullptr;
  engine::RectTransform* arrow = nullptr;
  engine::RectTransform* icon = nullptr;
  engine::Image* fill = nullptr;
};

TEST_F(TutorialTest, TheArrowBodyGrowsWithTheDistanceAndKeepsItsShape) {
  struct Case {
    float canvasDistance, height;
  } cases[] = {{60, 100}, {300, 200}, {150, 100}};
  for (const Case& c : cases) {
    // PlaceArrow rewrites the size, so every case starts again from 50 by 200. That 1:4 shape must
    // survive: a height of 100 goes with a width of 25. Distances of 60 and 150 both give 100, so
    // the body stops shrinking at short range.
    icon->sizeDelta = {50, 200};
    tutorial->PlaceArrow({0, 2, -8}, {0, 2 + c.canvasDistance * kUnit, -8});
    EXPECT_NEAR(icon->sizeDelta.y, c.height, 0.5f) << c.canvasDistance;
    EXPECT_NEAR(icon->sizeDelta.x, c.height / 4, 0.2f);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0);
  }
}

// Angles run counterclockwise from the right: up is 90, left 180, down 270. The case to the right
// comes last on purpose, as the check after the loop expects its 0 to remain; the tiny upward step
// there would otherwise read as 90.
TEST_F(TutorialTest, TheArrowTurnsTowardTheTargetOnTheScreen) {
  struct Case {
    engine::Vec3 to;
    float angle;
  } cases[] = {{{0, 4, -8}, 90}, {{-2, 2, -8}, 180}, {{0, 0, -8}, 270}, {{2, 2, -8}, 0}};
  for (const Case& c : cases) {
    tutorial->PlaceArrow({0, 2, -8}, c.to);
    EXPECT_NEAR(arrow->Node()->LocalEulerAngles().z, c.angle, 0.01f) << c.angle;
  }
  // Points that are all but the same keep the last turn.
  tutorial->PlaceArrow({0, 2, -8}, {0, 2.00001f, -8});
  EXPECT_NEAR(arrow->Node()->LocalEulerAngles().z, 0, 0.01f);
}

TEST_F(TutorialTest, TheHandShowsOnlyOnTheFirstTwoLevelsOnceTheGameHasStarted) {
  auto level = Level(Quest::KillAllEnermy,
                     {CastleOf({{fieldtest::FieldTest::Soul(SoulType::Commander, 5, 4)}})}, 10);
  // Three equal levels, so the level number is all that differs when the guide stays hidden on the
  // third.
  levels->MutableLevels() = {level, level, level};
  levels->currentLevel = 1;
  gc->InitLevel();
  tutorial->Run();
  EXPECT_FALSE(tutorial->Showing());  // not started yet
  // With a single castle there is no preview pan, so play and the guide start within this call and
  // no time has to pass.
  gc->RunLevel();
  EXPECT_TRUE(tutorial->Showing());
  EXPECT_TRUE(arrow->Node()->ActiveSelf());
  // The hand slides from the player toward the enemy and the arrow fills.
  engine::Vec3 start = hand->Position();
  Advance(1);
  EXPECT_GT(fill->FillAmount(), 0.2f);
  EXPECT_GT(hand->Position().x, start.x);

  // Touching the commander hides the guide.
  game::Player* p = PlayerOf();
  engine::Pointer().Push(engine::PointerAction::Down,
                         ScreenOf(p->Node()->Position() + engine::Vec3{0, 0.8f, 0}));
  Frames(1);
  EXPECT_FALSE(tutorial->Showing());

  // The third level is started for real and the tutorial asked again, which shows that the level
  // number, not a game yet to start, keeps the guide away.
  levels->currentLevel = 3;
  gc->ResetAndInitLevel();
  Advance(1);
  EXPECT_TRUE(gc->Started());
  tutorial->Run();
  EXPECT_FALSE(tutorial->Showing());
}

}  // namespace
}  // namespace flowtest
