/*
 * Checks the move, fade and scale tweens and the looping button pulse by stepping game time and
 * reading the target's place, alpha, scale and active state. The three tweens share one pattern:
 * begin is the shown state, end the hidden one, and Init leaves the target hidden. Show and Hide
 * then run between the two, or jump at once when passed false, and a new call takes over from one
 * still running.
 */
#include <gtest/gtest.h>

#include "engine/scene/SceneNode.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIButtonLoopJump.h"
#include "game/ui/UITweenFade.h"
#include "game/ui/UITweenMove.h"
#include "game/ui/UITweenScale.h"
#include "support/WorldFixture.h"

using engine::Vec2;
using game::UITweenFade;
using game::UITweenMove;
using game::UITweenScale;

namespace {

class UITweenTest : public testsupport::WorldTest {
 protected:
  // A panel laid out at its shown place (0, 100), hidden 400 units lower.
  UITweenMove* MovePanel(float duration = 0.5f) {
    engine::SceneNode* panel = Node("Panel");
    rect = panel->AddComponent<engine::RectTransform>();
    rect->anchoredPosition = {0, 100};
    // The tween sits on a node of its own, so deactivating the panel on hide leaves the tween's
    // node active. With the values below the hidden place is 100 - 400 = -300.
    UITweenMove* move = Node("Mover")->AddComponent<UITweenMove>();
    move->target = rect;
    move->deltaPosition = {0, -400};
    move->duration = duration;
    move->Init();  // created before its target was set, as a screen calls it again
    return move;
  }
  engine::RectTransform* rect = nullptr;
};

TEST_F(UITweenTest, MoveTakesItsPlacesOnceAndStartsHidden) {
  UITweenMove* move = MovePanel();
  EXPECT_EQ(move->Begin(), (Vec2{0, 100}));
  EXPECT_EQ(move->End(), (Vec2{0, -300}));
  EXPECT_EQ(rect->anchoredPosition, (Vec2{0, -300}));
  EXPECT_FALSE(rect->Node()->ActiveSelf());

  // Moving the layout later and calling Init again keeps the first places.
  move->Show(false);
  rect->anchoredPosition = {50, 50};
  move->Init();
  EXPECT_EQ(move->Begin(), (Vec2{0, 100}));
  EXPECT_EQ(move->End(), (Vec2{0, -300}));
}

TEST_F(UITweenTest, MoveShowArrivesAfterItsDelayAndCallsBackOnce) {
  UITweenMove* move = MovePanel();
  move->delayShow = 0.2f;
  int calls = 0;
  move->Show(true, [&calls] { ++calls; });
  EXPECT_TRUE(rect->Node()->ActiveSelf());
  Advance(0.15);
  EXPECT_EQ(rect->anchoredPosition, (Vec2{0, -300}));  // still waiting
  // By now 0.45 s have passed: 0.2 s of delay and 0.25 s of the 0.5 s slide, so y is -300 + 400 /
  // 2 = -100.
  Advance(0.3);                                        // halfway, Linear
  EXPECT_NEAR(rect->anchoredPosition.y, -100, 1);
  Advance(0.3);
  EXPECT_EQ(rect->anchoredPosition, (Vec2{0, 100}));
  EXPECT_EQ(calls, 1);
}

TEST_F(UITweenTest, InstantShowThenAnimatedHideSlidesOutAndDeactivates) {
  UITweenMove* move = MovePanel();
  int shown = 0, hidden = 0;
  move->Show(false, [&shown] { ++shown; });
  EXPECT_EQ(shown, 1);  // at once, without animation
  // The callback checks the node itself, because a check made after the frame could not tell which
  // of the two came first.
  move->Hide(true, [&] {
    // Deactivated first, then called back.
    EXPECT_FALSE(rect->Node()->ActiveSelf());
    ++hidden;
  });
  Advance(0.25);
  EXPECT_NEAR(rect->anchoredPosition.y, -100, 1);
  EXPECT_TRUE(rect->Node()->ActiveSelf());
  Advance(0.3);
  EXPECT_EQ(rect->anchoredPosition, (Vec2{0, -300}));
  EXPECT_FALSE(rect->Node()->ActiveSelf());
  EXPECT_EQ(hidden, 1);
}

TEST_F(UITweenTest, HideDuringAShowStartsWhereTheShowGotAndDropsItsCallback) {
  UITweenMove* move = MovePanel(1);
  bool showDone = false;
  move->Show(true, [&showDone] { showDone = true; });
  Advance(0.5);
  const float reached = rect->anchoredPosition.y;
  EXPECT_NEAR(reached, -100, 1);
  move->Hide(true);
  // This is a single frame. Even at the show's pace of 400 units a second it covers 4 units, so
  // the bound of 5 below leaves room for the slide but not for a jump to -300.
  Advance(0.01);
  // Heading down from where it was, not jumping to either end.
  EXPECT_LT(rect->anchoredPosition.y, reached);
  EXPECT_GT(rect->anchoredPosition.y, reached - 5);
  Advance(1.1);
  EXPECT_EQ(rect->anchoredPosition, (Vec2{0, -300}));
  EXPECT_FALSE(showDone);
}

TEST_F(UITweenTest, FadeShowWaitsItsDelayThenFadesFromHidden) {
  engine::SceneNode* panel = Node("Panel");
  auto* group = panel->AddComponent<engine::AlphaGroup>();
  auto* fade = Node("Fader")->AddComponent<UITweenFade>();
  fade->target = group;
  fade->begin = 1;
  fade->end = 0;
  fade->delay = 0.3f;
  fade->Init();
  EXPECT_EQ(group->Alpha(), 0);
  EXPECT_FALSE(panel->ActiveSelf());

  fade->Show();
  EXPECT_TRUE(panel->ActiveSelf());
  // Still inside the 0.3 s delay, so the alpha has not moved although the panel is active. The
  // next reading, at 0.55 s, falls within the fade, and the one at 0.85 s after its end.
  Advance(0.25);
  EXPECT_EQ(group->Alpha(), 0);
  Advance(0.3);
  EXPECT_GT(group->Alpha(), 0.3f);
  EXPECT_LT(group->Alpha(), 1);
  Advance(0.3);
  EXPECT_FLOAT_EQ(group->Alpha(), 1);

  fade->Hide();
  Advance(0.7);
  EXPECT_TRUE(panel->ActiveSelf());  // the fade is still finishing
  Advance(0.2);
  EXPECT_FLOAT_EQ(group->Alpha(), 0);
  EXPECT_FALSE(panel->ActiveSelf());

  // Kept active when told so.
  fade->DeActiveWhenHide = false;
  fade->Show(false);
  fade->Hide(false);
  EXPECT_FLOAT_EQ(group->Alpha(), 0);
  EXPECT_TRUE(panel->ActiveSelf());
}

TEST_F(UITweenTest, InstantScaleHideStopsAShowStillRunning) {
  engine::SceneNode* panel = Node("Panel");
  auto* r = panel->AddComponent<engine::RectTransform>();
  auto* scale = Node("Scaler")->AddComponent<UITweenScale>();
  scale->target = r;
  scale->begin = 1;
  scale->end = 0.2f;
  scale->DeActiveWhenHide = false;  // so the node's scale stays observable
  scale->Init();
  EXPECT_FLOAT_EQ(panel->LocalScale().x, 0.2f);

  scale->Show(true);
  Advance(0.2);
  scale->Hide(false);
  EXPECT_FLOAT_EQ(panel->LocalScale().x, 0.2f);
  Advance(0.5);
  // The interrupted show must not have grown it back.
  EXPECT_FLOAT_EQ(panel->LocalScale().x, 0.2f);
  EXPECT_FLOAT_EQ(panel->LocalScale().y, 0.2f);

  scale->DeActiveWhenHide = true;
  scale->Show(true);
  Advance(0.6);
  EXPECT_FLOAT_EQ(panel->LocalScale().x, 1);
  scale->Hide(true);
  Advance(0.6);
  EXPECT_FLOAT_EQ(panel->LocalScale().x, 0.2f);
  EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(UITweenTest, LoopJumpPulsesWithItsDefaultRhythm) {
  engine::SceneNode* button = Node("Button");
  auto* jump = button->AddComponent<game::UIButtonLoopJump>();
  EXPECT_FLOAT_EQ(jump->timeDelay, 0.3f);
  EXPECT_FLOAT_EQ(jump->timeAnimation, 1);
  EXPECT_FLOAT_EQ(jump->scaleTo, 1.2f);
  // Start builds the loop, which plays from that first frame on.
  const double t0 = world.TimeExact();
  Frames(1);
  // Takes a time measured from t0 and advances to it, so the calls must go in rising order: for a
  // time already past, Advance runs no frame and the present scale is returned. One cycle is 1 s
  // up, 1 s down and 0.3 s of rest, 2.3 s in all, which puts the second peak at 2.3 + 1 = 3.3.
  auto scaleAt = [&](double t) {
    Advance(t0 + t - world.TimeExact());
    return button->LocalScale().x;
  };
  EXPECT_GT(scaleAt(0.5), 1.05f);
  EXPECT_NEAR(scaleAt(1.0), 1.2f, 1e-4f);
  EXPECT_NEAR(scaleAt(2.0), 1.0f, 1e-4f);
  EXPECT_NEAR(scaleAt(2.25), 1.0f, 1e-4f);  // resting
  EXPECT_GT(scaleAt(2.5), 1.02f);           // the next cycle began at 2.3
  EXPECT_NEAR(scaleAt(3.3), 1.2f, 1e-3f);
}

}  // namespace
