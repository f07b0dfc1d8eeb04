/*
 * Starts tweens on nodes, advances the world's clock by hand and checks the position or scale the
 * node ends up with. The cases cover easing, several tweens sharing a node, and the two ways a
 * tween ends early: killed, or its node destroyed.
 */
#include <gtest/gtest.h>

#include "engine/scene/NodeTweens.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {
using NodeTweensTest = testsupport::WorldTest;
}

TEST_F(NodeTweensTest, MoveRunsInGameTimeWithTheDefaultEase) {
  SceneNode* n = Node();
  n->SetPosition({2, 0, 0});
  bool done = false;
  NodeTweens::MoveTo(n, {4, 0, 0}, 1.0f).OnComplete([&] { done = true; });
  Advance(0.5);
  // The ease gives 1 - (1 - 0.5)^2 = 0.75, so x is about 3.5.
  EXPECT_NEAR(n->Position().x, 2 + 2 * 0.75, 0.03);  // out-quadratic at half time
  Advance(0.5);
  EXPECT_TRUE(done);
  EXPECT_EQ(n->Position().x, 4.0f);
}

TEST_F(NodeTweensTest, OneAxisMovesLeaveTheOtherAxesAlone) {
  SceneNode* n = Node();
  n->SetPosition({1, 2, 3});
  NodeTweens::MoveYTo(n, 5, 0.5f);
  NodeTweens::MoveXTo(n, -1, 0.5f);
  Advance(0.5);
  // Both tweens ran together, so neither may write back a whole position it read at its start.
  EXPECT_EQ(n->Position(), (Vec3{-1, 5, 3}));
}

TEST_F(NodeTweensTest, KillLeavesTheValueAndSkipsCompletion) {
  SceneNode* n = Node();
  bool done = false;
  NodeTweens::ScaleTo(n, 3.0f, 1.0f).OnComplete([&] { done = true; });
  Advance(0.3);
  float mid = n->LocalScale().x;
  EXPECT_EQ(NodeTweens::Kill(n), 1);
  Advance(1.0);
  EXPECT_FALSE(done);
  EXPECT_EQ(n->LocalScale().x, mid);
}

TEST_F(NodeTweensTest, DestroyingTheNodeStopsItsTweens) {
  SceneNode* n = Node();
  NodeTweens::PunchScale(n, {0.2f, 0.2f, 0.2f}, 0.5f);
  world.Destroy(n);
  Frames(1);
  EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
  Advance(1.0);  // nothing touches the freed node (ASan would tell)
}
