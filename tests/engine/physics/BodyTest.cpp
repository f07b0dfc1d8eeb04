#include "PhysicsFixture.h"

namespace physicstest {
namespace {

constexpr float kRest = 0.03f;  // how far a resting box may sink or float

TEST_F(PhysicsTest, DynamicBoxFallsAndComesToRestOnStaticBox) {
  Ground();
  SceneNode* box = Box("box", {0, 3, 0}, {1, 1, 1}, Kind::Dynamic);
  Advance(0.3);
  EXPECT_LT(box->Position().y, 2.7f);
  EXPECT_LT(Rb(box)->Velocity().y, -1.0f);
  Advance(3);
  EXPECT_NEAR(box->Position().y, 0.5f, kRest);
  EXPECT_NEAR(box->Position().x, 0, 1e-3f);
  EXPECT_LT(Rb(box)->Velocity().Length(), 0.05f);
  EXPECT_LT(Quat::Angle(box->Rotation(), Quat::Identity()), 1.0f);
}

TEST_F(PhysicsTest, BodyRestsOnItsCollidersCentreNotItsNodeOrigin) {
  Ground();
  SceneNode* n = Box("offset", {0, 3, 0}, {1, 1, 1}, Kind::Dynamic);
  Col(n)->center = {0, 1, 0};
  Advance(3);
  // The box's bottom on the ground: its centre at 0.5, the node 1 below it.
  EXPECT_NEAR(n->Position().y, -0.5f, kRest);
  EXPECT_LT(Quat::Angle(n->Rotation(), Quat::Identity()), 1.0f);
  EXPECT_NEAR(Rb(n)->WorldCenterOfMass().y, 0.5f, kRest);
}

TEST_F(PhysicsTest, BodyWithoutGravityFloatsUntilGravityIsTurnedOn) {
  SceneNode* floating = Box("floating", {0, 3, 0}, {1, 1, 1}, Kind::Dynamic);
  SceneNode* falling = Box("falling", {5, 3, 0}, {1, 1, 1}, Kind::Dynamic);
  Rb(floating)->useGravity = false;
  Advance(1);
  EXPECT_NEAR(floating->Position().y, 3, 1e-4f);
  EXPECT_LT(falling->Position().y, -1.0f);
  // A plain field write takes effect at the next step.
  Rb(floating)->useGravity = true;
  Advance(0.5);
  EXPECT_LT(floating->Position().y, 2.0f);
}

TEST_F(PhysicsTest, WorldGravityIsSettable) {
  EXPECT_EQ(Sim().Gravity(), Vec3(0, -9.81f, 0));
  SceneNode* box = Box("box", {0, 0, 0}, {1, 1, 1}, Kind::Dynamic);
  Sim().SetGravity({2, 0, 0});
  Advance(1);
  EXPECT_NEAR(box->Position().y, 0, 1e-4f);
  EXPECT_NEAR(Rb(box)->Velocity().x, 2, 0.05f);
}

TEST_F(PhysicsTest, VelocityChangeIgnoresMassWhileImpulseDoesNot) {
  struct Case {
    float mass;
    ForceMode mode;
    float expected;  // speed along x after a push of 2
  };
  const Case cases[] = {
      {0.2f, ForceMode::VelocityChange, 2}, {1, ForceMode::VelocityChange, 2},
      {40, ForceMode::VelocityChange, 2},   {4, ForceMode::Impulse, 0.5f},
      {1, ForceMode::Impulse, 2},
  };
  float z = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mass " << c.mass << " mode " << static_cast<int>(c.mode));
    SceneNode* n = Box("pushed", {0, 0, z}, {1, 1, 1}, Kind::Dynamic);
    z += 3;
    Rb(n)->mass = c.mass;
    Rb(n)->useGravity = false;
    Rb(n)->drag = 0;
    Rb(n)->AddForce({2, 0, 0}, c.mode);
    EXPECT_NEAR(Rb(n)->Velocity().x, c.expected, 1e-4f);
    Advance(1);
    EXPECT_NEAR(n->Position().x, c.expected, 0.02f);
  }
}

TEST_F(PhysicsTest, ForceActsForOneStepOnly) {
  SceneNode* n = Box("box", {0, 0, 0}, {1, 1, 1}, Kind::Dynamic);
  Rb(n)->useGravity = false;
  Rb(n)->mass = 2;
  Rb(n)->AddForce({10, 0, 0});  // 10 N on 2 kg for 0.02 s
  Advance(0.5);
  EXPECT_NEAR(Rb(n)->Velocity().x, 0.1f, 1e-3f);
}

TEST_F(PhysicsTest, SwitchingKinematicAndDynamicAtRuntime) {
  // Through the setter and through a plain field write: either way the body
  // must re-enter the world properly (one that does not falls through the
  // ground once dynamic).
  Ground();
  SceneNode* viaSetter = Box("setter", {-3, 2, 0}, {1, 1, 1}, Kind::Kinematic);
  SceneNode* viaField = Box("field", {3, 2, 0}, {1, 1, 1}, Kind::Kinematic);
  auto setKinematic = [&](bool k) {
    Rb(viaSetter)->SetKinematic(k);
    Rb(viaField)->isKinematic = k;
  };
  Advance(1);
  for (SceneNode* n : {viaSetter, viaField}) {
    EXPECT_NEAR(n->Position().y, 2, 1e-5f) << n->Name();
    EXPECT_EQ(Rb(n)->Velocity(), Vec3{}) << n->Name();
  }

  setKinematic(false);
  Advance(2);
  for (SceneNode* n : {viaSetter, viaField}) EXPECT_NEAR(n->Position().y, 0.5f, kRest) << n->Name();

  // Kinematic again: it stays put, and follows its node from then on.
  setKinematic(true);
  Advance(1);
  for (SceneNode* n : {viaSetter, viaField}) {
    EXPECT_NEAR(n->Position().y, 0.5f, kRest) << n->Name();
    n->SetPosition({n->Position().x, 5, 0});
  }
  Advance(0.1);
  for (SceneNode* n : {viaSetter, viaField}) {
    EXPECT_NEAR(n->Position().y, 5, 1e-5f) << n->Name();
    RaycastHit hit;
    ASSERT_TRUE(RayAt(n->Position().x, 5, ~0u, &hit)) << n->Name();
    EXPECT_EQ(hit.node, n);
  }

  // And dynamic once more, from up there.
  setKinematic(false);
  Advance(2);
  for (SceneNode* n : {viaSetter, viaField}) EXPECT_NEAR(n->Position().y, 0.5f, kRest) << n->Name();
}

TEST_F(PhysicsTest, KinematicPlatformFollowsItsNodeAndLiftsWhatRestsOnIt) {
  SceneNode* platform = Box("platform", {0, 0, 0}, {4, 1, 4}, Kind::Kinematic);
  SceneNode* crate = Box("crate", {0, 1.2f, 0}, {1, 1, 1}, Kind::Dynamic);
  Advance(1);
  EXPECT_NEAR(crate->Position().y, 1.0f, kRest);
  // Animation moves the platform up by 2 over a second.
  for (int i = 0; i < 100; ++i) {
    platform->SetPosition({0, 0.02f * (i + 1), 0});
    Frames(1);
  }
  EXPECT_NEAR(platform->Position().y, 2, 1e-5f);
  Advance(0.5);
  EXPECT_NEAR(crate->Position().y, 3.0f, 0.05f);
}

TEST_F(PhysicsTest, DynamicBonesWriteBackParentsBeforeChildren) {
  Ground();
  // The child's body is made first and re-parented after: the order must
  // come from the hierarchy, not from creation. Written child first, the
  // parent's own move would drag the child's node off its body.
  SceneNode* child = Box("child", {3, 4, 0}, {1, 1, 1}, Kind::Dynamic);
  SceneNode* parent = Box("parent", {0, 4, 0}, {1, 1, 1}, Kind::Dynamic);
  child->SetParent(parent);
  Advance(0.5);
  EXPECT_LT(parent->Position().y, 3.0f);
  EXPECT_NEAR(child->Position().y, parent->Position().y, 1e-4f);
  Advance(3);
  EXPECT_NEAR(parent->Position().y, 0.5f, kRest);
  EXPECT_NEAR(child->Position().y, 0.5f, kRest);
  EXPECT_NEAR(child->Position().x, 3, 0.01f);
}

TEST_F(PhysicsTest, MovingADynamicBodysNodeTeleportsIt) {
  Ground();
  SceneNode* box = Box("box", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
  Advance(0.5);
  box->SetPosition({4, 3, 0});
  Advance(0.1);
  EXPECT_NEAR(box->Position().x, 4, 1e-3f);
  EXPECT_LT(box->Position().y, 3);
  EXPECT_GT(box->Position().y, 2.5f);
  Advance(2);
  EXPECT_NEAR(box->Position().y, 0.5f, kRest);
}

TEST_F(PhysicsTest, ScaledBodyRestsOnItsScaledBox) {
  Ground();
  SceneNode* box = Box("box", {0, 3, 0}, {1, 1, 1}, Kind::Dynamic);
  box->SetLocalScale({2, 2, 2});
  Advance(3);
  EXPECT_NEAR(box->Position().y, 1.0f, kRest);
}

TEST_F(PhysicsTest, StaticColliderThatGoesAwayWakesWhatSleptOnIt) {
  SceneNode* shelf = Box("shelf", {0, -0.5f, 0}, {4, 1, 4}, Kind::Static);
  SceneNode* crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
  Advance(4);
  ASSERT_TRUE(Rb(crate)->IsSleeping());
  Col(shelf)->SetEnabled(false);
  Advance(0.5);
  EXPECT_LT(crate->Position().y, -0.5f);
}

}  // namespace
}  // namespace physicstest
