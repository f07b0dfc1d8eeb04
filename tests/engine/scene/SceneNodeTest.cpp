/*
 * Builds small node trees in the fixture's world and checks how a node's state depends on its
 * parent chain: world pose, activity, lookup paths and sibling order. Changes to the tree show at
 * once, while destruction waits for the end of the frame, so that test has to call Frames before
 * it looks for the result.
 */
#include <gtest/gtest.h>

#include "support/Expect.h"

#include "engine/base/Log.h"
#include "support/WorldFixture.h"

using namespace engine;
using testsupport::ExpectVec;

namespace {
using SceneNodeTest = testsupport::WorldTest;
}  // namespace

TEST_F(SceneNodeTest, WorldTransformComposesParentPositionRotationAndScale) {
  SceneNode* parent = Node("parent");
  parent->SetPosition({10, 0, 0});
  parent->SetEulerAngles({0, 0, 90});
  parent->SetLocalScale({2, 2, 2});
  SceneNode* child = Node("child", parent);
  child->SetLocalPosition({1, 0, 0});
  // The child's local (1, 0, 0) is scaled by 2 to (2, 0, 0), turned 90 degrees about z to (0, 2,
  // 0), then moved by the parent's 10 along x.
  ExpectVec(child->Position(), {10, 2, 0});
  ExpectVec(child->LossyScale(), {2, 2, 2});
  EXPECT_NEAR(child->EulerAngles().z, 90, 1e-3);
  ExpectVec(parent->InverseTransformPoint(child->Position()), {1, 0, 0});
}

TEST_F(SceneNodeTest, SetParentKeepsWorldPoseOrLocalValues) {
  SceneNode* a = Node("a");
  a->SetPosition({5, 5, 0});
  a->SetEulerAngles({0, 0, 45});
  a->SetLocalScale({2, 4, 1});
  SceneNode* n = Node("n");
  n->SetPosition({1, 2, 3});
  n->SetEulerAngles({0, 0, 10});
  n->SetLocalScale({3, 3, 3});

  n->SetParent(a);
  EXPECT_EQ(n->Parent(), a);
  ExpectVec(n->Position(), {1, 2, 3});
  EXPECT_NEAR(n->EulerAngles().z, 10, 1e-3);
  ExpectVec(n->LossyScale(), {3, 3, 3}, 1e-3f);

  n->SetParent(nullptr);
  EXPECT_EQ(n->Parent(), nullptr);
  ExpectVec(n->Position(), {1, 2, 3});

  SceneNode* m = Node("m");
  m->SetLocalPosition({1, 0, 0});
  // Passing false keeps the local values, so the node's world pose changes with its new parent.
  m->SetParent(a, false);
  ExpectVec(m->LocalPosition(), {1, 0, 0});
}

TEST_F(SceneNodeTest, SetParentRefusesCycles) {
  SceneNode* a = Node("a");
  SceneNode* b = Node("b", a);
  LogCapture log;
  a->SetParent(b);
  // A refused call must leave both links as they were, since a loop would leave neither node with
  // a root.
  EXPECT_EQ(b->Parent(), a);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(SceneNodeTest, ActiveInHierarchyFollowsAncestors) {
  SceneNode* a = Node("a");
  SceneNode* b = Node("b", a);
  EXPECT_TRUE(b->ActiveInHierarchy());
  a->SetActive(false);
  // Deactivating an ancestor leaves the child's own flag set, which is why detaching b is enough
  // to make it active again.
  EXPECT_TRUE(b->ActiveSelf());
  EXPECT_FALSE(b->ActiveInHierarchy());
  b->SetParent(nullptr);
  EXPECT_TRUE(b->ActiveInHierarchy());
}

TEST_F(SceneNodeTest, FindsChildrenByNameAndPath) {
  SceneNode* root = Node("Canvas");
  SceneNode* shop = Node("Shop", root);
  SceneNode* title = Node("Title", shop);
  EXPECT_EQ(root->Find("Shop"), shop);
  EXPECT_EQ(root->Find("Shop/Title"), title);
  EXPECT_EQ(root->Find("Shop/Nope"), nullptr);
  EXPECT_EQ(root->FindDeep("Title"), title);
  EXPECT_EQ(world.Find("Canvas/Shop/Title"), title);
}

TEST_F(SceneNodeTest, SiblingIndexReorders) {
  SceneNode* p = Node("p");
  SceneNode* a = Node("a", p);
  SceneNode* b = Node("b", p);
  b->SetSiblingIndex(0);
  EXPECT_EQ(p->Child(0), b);
  EXPECT_EQ(a->SiblingIndex(), 1);
}

TEST_F(SceneNodeTest, RefReadsNoneOnceDestroyedAtEndOfFrame) {
  SceneNode* a = Node("a");
  SceneNode* child = Node("child", a);
  Ref<SceneNode> ra(a), rc(child);
  world.Destroy(a);
  EXPECT_TRUE(ra);  // still there until the frame ends
  Frames(1);
  EXPECT_FALSE(ra);
  // Only the parent was passed to Destroy; its child goes with it.
  EXPECT_FALSE(rc);
  EXPECT_EQ(ra.Get(), nullptr);
  // A new object in the same slot does not revive the old reference.
  SceneNode* b = Node("b");
  EXPECT_FALSE(ra);
  EXPECT_TRUE(Ref<SceneNode>(b));
}
