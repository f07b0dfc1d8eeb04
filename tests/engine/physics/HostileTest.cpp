#include <cmath>
#include <limits>

#include "PhysicsFixture.h"

namespace physicstest {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Bad numbers from content or code stay with the body they were given to and
// never turn a pose into NaN.
TEST_F(PhysicsTest, BadNumbersNeverPoisonPoses) {
  Ground();
  std::vector<SceneNode*> boxes;
  for (int i = 0; i < 8; ++i)
    boxes.push_back(Box("box", {i * 3.0f, 2, 0}, {1, 1, 1}, Kind::Dynamic));
  Frames(2);
  Rb(boxes[0])->mass = kNaN;
  Rb(boxes[1])->mass = -5;
  Rb(boxes[2])->mass = kInf;
  Col(boxes[3])->size = {kNaN, 1, 1};
  boxes[4]->SetLocalScale({0, -2, 1});
  Frames(5);
  Rb(boxes[5])->AddForce({kNaN, 0, 0}, ForceMode::VelocityChange);
  Rb(boxes[5])->AddTorque({0, kInf, 0}, ForceMode::Impulse);
  Rb(boxes[6])->SetVelocity({kInf, 0, 0});
  Rb(boxes[6])->SetAngularVelocity({0, kNaN, 0});
  Rb(boxes[2])->AddForce({0, 10, 0}, ForceMode::Acceleration);
  Frames(30);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_TRUE(Finite(boxes[i]->Position())) << i;
    EXPECT_TRUE(Finite(Rb(boxes[i])->Velocity())) << i;
  }
  // Still a body that falls and lands.
  Frames(30);
  EXPECT_NEAR(boxes[0]->Position().y, 0.5f, 0.05f);
}

// Self joints, joints without a body, bad drive numbers, mode and scale
// flips every step, then piecemeal teardown.
TEST_F(PhysicsTest, JointsSurviveBadSettingsAndAnyTeardownOrder) {
  SceneNode* hip = Box("hip", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, Kind::Dynamic);
  SceneNode* spine = Box("spine", {0, 5.5f, 0}, {0.4f, 0.5f, 0.4f}, Kind::Dynamic, 0, hip);
  auto* self = hip->AddComponent<ConfigurableJoint>();
  self->connectedBody = Rb(hip);  // itself
  auto* j = spine->AddComponent<ConfigurableJoint>();
  j->connectedBody = Rb(hip);
  j->SetLinearMotion(JointMotion::Locked);
  j->angularXDrive.positionSpring = kInf;
  j->angularYZDrive.positionSpring = -100;
  j->angularYZDrive.maximumForce = -1;
  j->lowAngularXLimit = 1e30f;
  j->angularYLimit = -50;
  j->angularXMotion = JointMotion::Limited;
  j->angularYMotion = JointMotion::Limited;
  j->angularZMotion = static_cast<JointMotion>(77);
  auto* nobody = Node("nobody")->AddComponent<ConfigurableJoint>();
  (void)nobody;
  Frames(10);
  for (int i = 0; i < 10; ++i) {
    Rb(hip)->SetKinematic(i % 2);
    Rb(spine)->SetKinematic(i % 3 == 0);
    hip->SetLocalScale(Vec3::One() * (1 + i * 0.5f));
    if (i == 4) Col(spine)->SetEnabled(false);
    if (i == 5) j->SetEnabled(false);
    if (i == 6) j->SetEnabled(true);
    if (i == 7) Rb(hip)->SetEnabled(false);
    Frames(1);
  }
  EXPECT_TRUE(Finite(spine->Position()));
  world.Destroy(Rb(hip));
  Frames(2);
  world.Destroy(Col(spine));
  Frames(2);
  world.Destroy(Rb(spine));
  Frames(2);
  world.DestroyImmediate(hip);
  Frames(2);
}

TEST_F(PhysicsTest, ReparentingAndDisablingJointedBonesIsSafe) {
  SceneNode* a = Box("a", {0, 5, 0}, {1, 1, 1}, Kind::Dynamic);
  SceneNode* b = Box("b", {0, 6, 0}, {1, 1, 1}, Kind::Dynamic, 0, a);
  auto* j = b->AddComponent<ConfigurableJoint>();
  j->connectedBody = Rb(a);
  Frames(2);
  // Reparent (the world poses stay), change layers, step.
  const Vec3 aAt = a->Position(), bAt = b->Position();
  b->SetParent(nullptr);
  a->SetParent(b);
  EXPECT_NEAR(Vec3::Distance(a->Position(), aAt), 0, 1e-4f);
  EXPECT_NEAR(Vec3::Distance(b->Position(), bAt), 0, 1e-4f);
  b->SetLayer(5);
  Frames(3);
  EXPECT_TRUE(Finite(a->Position()));
  EXPECT_TRUE(Finite(b->Position()));
  // A switched-off bone is out of the simulation: it only rides along with its parent.
  a->SetActive(false);
  const Vec3 parked = a->LocalPosition();
  Frames(1);
  EXPECT_TRUE(Finite(b->Position()));
  EXPECT_NEAR(Vec3::Distance(a->LocalPosition(), parked), 0, 1e-4f);
  // Destroyed with its joint: nothing of either body is left for a ray to hit.
  world.DestroyImmediate(b);
  Frames(2);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(world, Ray{{0, 50, 0}, {0, -1, 0}}, 100, ~0u, &hit));
}

TEST_F(PhysicsTest, UnusableRaysMissAndEndlessRaysHit) {
  Ground();
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(world, Ray{{0, 5, 0}, {0, 0, 0}}, 10, ~0u, &hit));
  EXPECT_FALSE(Physics::Raycast(world, Ray{{0, 5, 0}, {kNaN, -1, 0}}, 10, ~0u, &hit));
  EXPECT_FALSE(Physics::Raycast(world, Ray{{0, 5, 0}, {0, -1, 0}}, -10, ~0u, &hit));
  // A ray as long as you like still finds what is near.
  for (float length : {1e30f, kInf}) {
    ASSERT_TRUE(Physics::Raycast(world, Ray{{0, 5, 0}, {0, -1, 0}}, length, ~0u, &hit)) << length;
    EXPECT_NEAR(hit.distance, 5, 1e-3f);
  }
  std::vector<RaycastHit> all;
  Physics::RaycastAll(world, Ray{{0, 5, 0}, {0, -1e-30f, 0}}, 1e30f, ~0u, all);
  Physics::RaycastAll(world, Ray{{0, 5, 0}, {0, -kInf, 0}}, 10, ~0u, all);
}

}  // namespace
}  // namespace physicstest
namespace physicstest {
namespace {
// A node moved, turned or scaled to NaN or infinity by a bad computation: its
// body keeps its last pose and takes the node's again once that is sane.
TEST_F(PhysicsTest, NonFiniteNodePosesAreNotTakenUp) {
  Ground();
  SceneNode* a = Box("a", {0, 2, 0}, {1, 1, 1}, Kind::Dynamic);
  SceneNode* s = Box("s", {3, 0.5f, 0}, {1, 1, 1}, Kind::Static);
  SceneNode* k = Box("k", {6, 0.5f, 0}, {1, 1, 1}, Kind::Kinematic);
  SceneNode* b = Box("b", {9, 2, 0}, {1, 1, 1}, Kind::Dynamic);
  Frames(2);
  for (SceneNode* n : {a, s, k}) n->SetPosition({kNaN, 0, 0});
  b->SetLocalScale({kInf, 1, 1});
  k->SetRotation(Quat{kNaN, 0, 0, 1});
  Frames(60);
  EXPECT_NEAR(a->Position().y, 0.5f, 0.05f);  // fell on as if never touched
  EXPECT_NEAR(b->Position().y, 0.5f, 0.05f);
  EXPECT_TRUE(RayAt(3, 0.5f, ~0u));  // the static and kinematic boxes stay put
  EXPECT_TRUE(RayAt(6, 0.5f, ~0u));
  s->SetPosition({3, 3, 0});
  k->SetPosition({6, 3, 0});
  k->SetRotation(Quat::Identity());
  b->SetLocalScale(Vec3::One());
  Frames(2);
  EXPECT_FALSE(RayAt(3, 0.5f, ~0u));
  EXPECT_TRUE(RayAt(3, 3, ~0u));
  EXPECT_TRUE(RayAt(6, 3, ~0u));
  for (SceneNode* n : {a, b}) EXPECT_TRUE(Finite(n->Position())) << n->Name();
}
}  // namespace
}  // namespace physicstest
