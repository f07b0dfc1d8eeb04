/*
 * Casts rays at boxes and checks which collider, node and body a hit reports and which scene
 * changes a query notices. Rays from RayAt start at z = -50 and run along +z, so the distance to a
 * box is 50 plus the z of its front face. Changes of scale, pose, layer and enabled state are
 * mostly followed by a query with no frame between them, so a query must not depend on a step
 * having run first.
 */
#include <vector>

#include "PhysicsFixture.h"
#include "engine/scene/Layers.h"

namespace physicstest {
namespace {

class RaycastTest : public PhysicsTest {
 protected:
  // The tests build masks from layer names, so both names have to be registered before
  // Layers::Mask is called.
  void SetUp() override {
    Layers::SetName(kFloor, "Floor");
    Layers::SetName(kPlayer, "Player");
  }
  static constexpr int kFloor = 8, kPlayer = 9;
};

TEST_F(RaycastTest, HitsTheNearestEnabledColliderOfTheMasksLayers) {
  // Along the ray (+z from z = -50): a disabled floor, a player, two floors.
  SceneNode* off = Box("off", {0, 0, 0}, {1, 1, 1}, Kind::Static, kFloor);
  SceneNode* player = Box("player", {0, 0, 2}, {1, 1, 1}, Kind::Dynamic, kPlayer);
  SceneNode* near = Box("near", {0, 0, 5}, {1, 1, 1}, Kind::Static, kFloor);
  SceneNode* far = Box("far", {0, 0, 10}, {1, 1, 1}, Kind::Kinematic, kFloor);
  Rb(player)->useGravity = false;
  Col(off)->SetEnabled(false);
  const std::uint32_t floors = Layers::Mask({"Floor"});

  RaycastHit hit;
  ASSERT_TRUE(RayAt(0, 0, floors, &hit));
  EXPECT_EQ(hit.node, near);
  EXPECT_EQ(hit.collider, Col(near));
  EXPECT_EQ(hit.rigidBody, nullptr);
  // The near box is 1 deep and centred at z = 5, so its front face is at 4.5 and the distance is
  // 50 + 4.5. The normal points back towards the ray's origin, hence -1.
  EXPECT_NEAR(hit.distance, 54.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-3f);

  // With the player's layer in the mask the nearest face is the player's, at z = 1.5, ahead of
  // both floors.
  ASSERT_TRUE(RayAt(0, 0, Layers::Mask({"Floor", "Player"}), &hit));
  EXPECT_EQ(hit.node, player);
  EXPECT_EQ(hit.rigidBody, Rb(player));
  EXPECT_FALSE(RayAt(0, 0, Bit(3)));
  EXPECT_FALSE(RayAt(0, 0, 0));

  std::vector<RaycastHit> all;
  // Hits are expected nearest first. The player stands in front of both floors but is left out by
  // the mask.
  ASSERT_EQ(Physics::RaycastAll(world, Ray{{0, 0, -50}, {0, 0, 1}}, 100, floors, all), 2u);
  EXPECT_EQ(all[0].node, near);
  EXPECT_EQ(all[1].node, far);
  EXPECT_EQ(all[1].rigidBody, Rb(far));

  Col(off)->SetEnabled(true);
  ASSERT_TRUE(RayAt(0, 0, floors, &hit));
  EXPECT_EQ(hit.node, off);
  // The vector still holds the two hits of the earlier call, which must not stay in front of the
  // new ones.
  EXPECT_EQ(Physics::RaycastAll(world, Ray{{0, 0, -50}, {0, 0, 1}}, 100, floors, all), 3u);
  EXPECT_EQ(all[0].node, off);
}

TEST_F(RaycastTest, LengthOriginAndDirectionLimitTheRay) {
  Box("wall", {0, 0, 5}, {1, 1, 1}, Kind::Static);
  // The wall's face is 54.5 away: a length of 54 falls short, 55 reaches it.
  EXPECT_FALSE(RayAt(0, 0, ~0u, nullptr, 54));
  EXPECT_TRUE(RayAt(0, 0, ~0u, nullptr, 55));
  // The direction need not be normalised; the length is in world units.
  RaycastHit hit;
  // The face is 4.5 units away. Counted in multiples of this direction, which is 10 long, the
  // distance would come out as 0.45.
  ASSERT_TRUE(Physics::Raycast(world, Ray{{0, 0, 0}, {0, 0, 10}}, 5, ~0u, &hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  // A ray that starts inside a box does not hit it; one pointing away neither.
  EXPECT_FALSE(Physics::Raycast(world, Ray{{0, 0, 5}, {0, 0, 1}}, 10, ~0u, nullptr));
  EXPECT_FALSE(Physics::Raycast(world, Ray{{0, 0, 0}, {0, 0, -1}}, 10, ~0u, nullptr));
  // A ray with no direction or no length is a plain miss, not an error.
  EXPECT_FALSE(Physics::Raycast(world, Ray{{0, 0, 0}, {0, 0, 0}}, 10, ~0u, nullptr));
  EXPECT_FALSE(Physics::Raycast(world, Ray{{0, 0, 0}, {0, 0, 1}}, 0, ~0u, nullptr));
}

TEST_F(RaycastTest, ScaleChangesRebuildTheShape) {
  SceneNode* fixed = Box("static", {0, 0, 0}, {1, 1, 1}, Kind::Static);
  SceneNode* moving = Box("kinematic", {5, 0, 0}, {1, 1, 1}, Kind::Kinematic);
  SceneNode* parent = Node("parent");
  SceneNode* child = Box("child", {10, 0, 0}, {1, 1, 1}, Kind::Static, 0, parent);
  Frames(2);
  // y = 1.2 is above a box with a half height of 0.5, but inside one scaled by 3, whose half
  // height is 1.5.
  for (float x : {0.0f, 5.0f, 10.0f}) EXPECT_FALSE(RayAt(x, 1.2f, ~0u)) << x;

  // Seen by the next query already, before any step.
  fixed->SetLocalScale({3, 3, 3});
  moving->SetLocalScale({1, 3, 1});
  parent->SetLocalScale({1, 3, 1});  // the child's world scale grows with it
  RaycastHit hit;
  ASSERT_TRUE(RayAt(0, 1.2f, ~0u, &hit));
  EXPECT_EQ(hit.node, fixed);
  // Depth is scaled as well: the front face moves from z = -0.5 to -1.5, so the distance is 50 -
  // 1.5.
  EXPECT_NEAR(hit.distance, 48.5f, 1e-3f);
  ASSERT_TRUE(RayAt(5, 1.2f, ~0u, &hit));
  EXPECT_EQ(hit.node, moving);
  ASSERT_TRUE(RayAt(10, 1.2f, ~0u, &hit));
  EXPECT_EQ(hit.node, child);
  EXPECT_FALSE(RayAt(5.8f, 0, ~0u));  // x was not scaled

  // Back down, through a zero scale on the way (a pop-in tween starts there).
  fixed->SetLocalScale({0, 0, 0});
  EXPECT_FALSE(RayAt(0, 0.2f, ~0u));
  fixed->SetLocalScale({1, 1, 1});
  // The shape has to come back after having had no size: y = 0.2 is inside the box again and y =
  // 1.2 is outside.
  Frames(2);
  EXPECT_FALSE(RayAt(0, 1.2f, ~0u));
  EXPECT_TRUE(RayAt(0, 0.2f, ~0u));
}

TEST_F(RaycastTest, SeesCentreRotationMovesAndLayerChangesAtOnce) {
  SceneNode* n = Box("box", {0, 0, 0}, {4, 0.5f, 1}, Kind::Static, kFloor);
  Col(n)->center = {2, 0, 0};
  // Centred at x = 2 and 4 wide, the box covers x from 0 to 4. If the centre were ignored it would
  // cover -2 to 2 and both checks would fail.
  EXPECT_TRUE(RayAt(3.5f, 0, ~0u));
  EXPECT_FALSE(RayAt(-1, 0, ~0u));
  n->SetEulerAngles({0, 0, 90});  // the box now stands up along +y
  EXPECT_TRUE(RayAt(0, 3.5f, ~0u));
  EXPECT_FALSE(RayAt(3.5f, 0, ~0u));
  n->SetPosition({10, 0, 0});
  EXPECT_TRUE(RayAt(10, 3.5f, ~0u));
  n->SetLayer(kPlayer);
  EXPECT_FALSE(RayAt(10, 3.5f, Bit(kFloor)));
  EXPECT_TRUE(RayAt(10, 3.5f, Bit(kPlayer)));
  n->SetActive(false);
  EXPECT_FALSE(RayAt(10, 3.5f, ~0u));
}

TEST_F(RaycastTest, NamesWhichOfANodesCollidersWasHit) {
  SceneNode* n = Box("pair", {0, 0, 0}, {1, 1, 1}, Kind::Kinematic);
  auto* right = n->AddComponent<BoxCollider>();
  right->center = {3, 0, 0};
  RaycastHit hit;
  ASSERT_TRUE(RayAt(0, 0, ~0u, &hit));
  EXPECT_EQ(hit.collider, Col(n));
  ASSERT_TRUE(RayAt(3, 0, ~0u, &hit));
  EXPECT_EQ(hit.collider, right);
  EXPECT_EQ(hit.rigidBody, Rb(n));
  EXPECT_EQ(right->AttachedRigidBody(), Rb(n));

  // Taking out the first collider must not shift the naming: a hit at x = 3 still has to report
  // the second one.
  Col(n)->SetEnabled(false);
  EXPECT_FALSE(RayAt(0, 0, ~0u));
  ASSERT_TRUE(RayAt(3, 0, ~0u, &hit));
  EXPECT_EQ(hit.collider, right);
  right->SetEnabled(false);
  EXPECT_FALSE(RayAt(3, 0, ~0u));
}

}  // namespace
}  // namespace physicstest
