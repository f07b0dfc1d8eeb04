#include <cmath>

#include "PhysicsFixture.h"

namespace physicstest {
namespace {

class JointTest : public PhysicsTest {
 protected:
  // A bone of length 1 hanging from its node's origin (its pivot), along -y
  // unless `along` says otherwise.
  SceneNode* Bone(const char* name, Vec3 pivot, Vec3 along = {0, -1, 0},
                  SceneNode* parent = nullptr) {
    SceneNode* n = Node(name, parent);
    n->SetPosition(pivot);
    auto* c = n->AddComponent<BoxCollider>();
    Vec3 a{std::fabs(along.x), std::fabs(along.y), std::fabs(along.z)};
    c->size = Vec3{0.2f, 0.2f, 0.2f} + a * 0.8f;
    c->center = along * 0.5f;
    n->AddComponent<RigidBody>();
    return n;
  }
  ConfigurableJoint* Joint(SceneNode* n, RigidBody* connected = nullptr) {
    auto* j = n->AddComponent<ConfigurableJoint>();
    j->connectedBody = connected;
    j->SetLinearMotion(JointMotion::Locked);
    return j;
  }
  static float AngleFrom(const SceneNode* n, Quat q) { return Quat::Angle(n->Rotation(), q); }
};

TEST_F(JointTest, LockedLinearMotionPinsToTheWorldWhileTheBoneSwings) {
  SceneNode* bone = Bone("bone", {0, 5, 0});
  Joint(bone);
  Rb(bone)->AddForce({3, 0, 0}, ForceMode::VelocityChange);
  float maxAngle = 0;
  for (int i = 0; i < 100; ++i) {
    Frames(1);
    EXPECT_LT(Vec3::Distance(bone->Position(), {0, 5, 0}), 0.01f) << "frame " << i;
    maxAngle = std::max(maxAngle, AngleFrom(bone, Quat::Identity()));
  }
  EXPECT_GT(maxAngle, 30.0f);
  EXPECT_EQ(Sim().JointsInSimulation(), 1u);
}

TEST_F(JointTest, LockedLinearMotionPinsToTheConnectedBodyAsItMoves) {
  SceneNode* arm = Box("arm", {0, 5, 0}, {0.4f, 0.4f, 0.4f}, Kind::Kinematic);
  // Sticks out sideways from the arm's end: gravity swings it down.
  SceneNode* hand = Bone("hand", {1, 5, 0}, {1, 0, 0}, arm);
  Rb(hand)->angularDrag = 10;
  Joint(hand, Rb(arm));
  // At 2 m/s. Bullet puts a kinematic body at its target before solving, so
  // the pivot may run ahead by one step's travel (4 cm) while it moves.
  for (int i = 0; i < 150; ++i) {
    arm->SetPosition({0.02f * i, 5, 0});
    Frames(1);
    EXPECT_LT(Vec3::Distance(hand->Position(), arm->TransformPoint({1, 0, 0})), 0.05f)
        << "frame " << i;
  }
  Advance(1);
  EXPECT_LT(Vec3::Distance(hand->Position(), arm->TransformPoint({1, 0, 0})), 0.02f);
  // Angular motion is free: it hangs from its pivot by now.
  EXPECT_LT(hand->TransformPoint({1, 0, 0}).y, hand->Position().y - 0.8f);
}

TEST_F(JointTest, LockingLinearMotionPinsTheBoneWhereItStandsNow) {
  SceneNode* bone = Bone("bone", {0, 5, 0});
  auto* joint = Joint(bone);
  joint->SetLinearMotion(JointMotion::Free);
  Advance(0.5);
  const Vec3 here = bone->Position();
  EXPECT_LT(here.y, 4.0f);
  joint->SetLinearMotion(JointMotion::Locked);
  Advance(1);
  EXPECT_LT(Vec3::Distance(bone->Position(), here), 0.02f);
  EXPECT_LT(Vec3::Distance(joint->connectedAnchor, here), 0.02f);
  joint->SetLinearMotion(JointMotion::Free);
  Advance(0.5);
  EXPECT_LT(bone->Position().y, here.y - 0.5f);
}

TEST_F(JointTest, SpringDrivePullsTheBoneBackToItsRestPose) {
  // Rest poses that are not the identity check that drives work relative to
  // the pose the bone had when the joint came into the world.
  const Quat rest = Quat::Euler(0, 90, 20);
  SceneNode* sprung = Bone("sprung", {0, 5, 0});
  SceneNode* limp = Bone("limp", {5, 5, 0});
  for (SceneNode* n : {sprung, limp}) {
    n->SetRotation(rest);
    Rb(n)->useGravity = false;
  }
  auto* joint = Joint(sprung);
  joint->angularXDrive = {50, 5, 3.4e38f};
  joint->angularYZDrive = {50, 5, 3.4e38f};
  Joint(limp);
  for (SceneNode* n : {sprung, limp}) Rb(n)->AddForce({0, 0, 5}, ForceMode::VelocityChange);
  float swing = 0;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    swing = std::max(swing, AngleFrom(sprung, rest));
  }
  EXPECT_GT(swing, 5.0f);
  Advance(3);
  EXPECT_LT(AngleFrom(sprung, rest), 2.0f);
  EXPECT_GT(AngleFrom(limp, rest), 20.0f);
}

TEST_F(JointTest, SpringDriveSettlesAtTheTargetRotation) {
  const Vec3 targets[] = {{30, 0, 0}, {0, 30, 0}, {0, 0, -30}, {20, 30, 40}};
  float x = 0;
  for (Vec3 euler : targets) {
    SCOPED_TRACE(testing::Message() << "target " << euler.x << " " << euler.y << " " << euler.z);
    const Quat rest = Quat::Euler(0, 0, 90);
    SceneNode* bone = Bone("bone", {x, 5, 0});
    x += 5;
    bone->SetRotation(rest);
    Rb(bone)->useGravity = false;
    auto* joint = Joint(bone);
    joint->angularXDrive = {50, 5, 3.4e38f};
    joint->angularYZDrive = {50, 5, 3.4e38f};
    joint->targetRotation = Quat::Euler(euler);
    Advance(4);
    EXPECT_LT(AngleFrom(bone, rest * Quat::Euler(euler)), 2.0f);
  }
}

TEST_F(JointTest, MaximumForceCapsTheSpring) {
  // Horizontal bones held up against gravity by their springs.
  SceneNode* strong = Bone("strong", {0, 5, 0}, {1, 0, 0});
  SceneNode* weak = Bone("weak", {5, 5, 0}, {1, 0, 0});
  for (SceneNode* n : {strong, weak}) {
    auto* j = Joint(n);
    j->angularXDrive = {50, 5, 3.4e38f};
    j->angularYZDrive = {50, 5, 3.4e38f};
  }
  weak->GetComponent<ConfigurableJoint>()->angularYZDrive.maximumForce = 1;
  Advance(3);
  EXPECT_LT(AngleFrom(strong, Quat::Identity()), 15.0f);
  EXPECT_GT(AngleFrom(weak, Quat::Identity()), 45.0f);
}

TEST_F(JointTest, ZeroOrNegativeMaximumForceMeansNoPull) {
  SceneNode* zero = Bone("zero", {0, 5, 0}, {1, 0, 0});
  SceneNode* negative = Bone("negative", {5, 5, 0}, {1, 0, 0});
  Joint(zero)->angularXDrive = Joint(zero)->angularYZDrive = {50, 5, 0};
  Joint(negative)->angularXDrive = Joint(negative)->angularYZDrive = {50, 5, -1};
  Advance(3);
  for (SceneNode* n : {zero, negative}) {
    EXPECT_TRUE(std::isfinite(n->Rotation().w)) << n->Name();
    EXPECT_GT(AngleFrom(n, Quat::Identity()), 45.0f) << n->Name();
  }
}

TEST_F(JointTest, LockedAngularMotionHoldsTheRestRotation) {
  SceneNode* bone = Bone("bone", {0, 5, 0}, {1, 0, 0});
  Rb(bone)->angularDrag = 10;  // past critical: it settles instead of swinging
  auto* joint = Joint(bone);
  joint->SetAngularMotion(JointMotion::Locked);
  Advance(2);
  EXPECT_LT(AngleFrom(bone, Quat::Identity()), 1.0f);
  joint->SetAngularMotion(JointMotion::Free);
  Advance(3);
  EXPECT_NEAR(AngleFrom(bone, Quat::Identity()), 90.0f, 5.0f);
}

TEST_F(JointTest, JointActsOnlyWhileBothBodiesAreThereAndOneIsDynamic) {
  SceneNode* parent = Box("parent", {0, 5, 0}, {0.4f, 0.4f, 0.4f}, Kind::Kinematic);
  SceneNode* child = Bone("child", {0, 4.5f, 0}, {0, -1, 0}, parent);
  auto* joint = Joint(child, Rb(parent));
  Frames(2);
  EXPECT_TRUE(joint->InSimulation());

  joint->SetEnabled(false);
  Frames(2);
  EXPECT_FALSE(joint->InSimulation());
  EXPECT_EQ(Sim().JointsInSimulation(), 0u);
  joint->SetEnabled(true);
  Frames(2);
  EXPECT_TRUE(joint->InSimulation());

  // Two kinematic ends: nothing to hold.
  Rb(child)->SetKinematic(true);
  Frames(2);
  EXPECT_FALSE(joint->InSimulation());
  Rb(child)->SetKinematic(false);
  Frames(2);
  EXPECT_TRUE(joint->InSimulation());

  // The connected body goes away with its node's deactivation, then for good.
  Rb(parent)->SetEnabled(false);
  Frames(2);
  EXPECT_FALSE(joint->InSimulation());
  Rb(parent)->SetEnabled(true);
  Frames(2);
  EXPECT_TRUE(joint->InSimulation());
  child->SetParent(nullptr);
  world.Destroy(parent);
  Frames(2);
  // With no connected body left, the joint holds to the world.
  EXPECT_TRUE(joint->InSimulation());
  const Vec3 pinned = child->Position();
  Advance(1);
  EXPECT_LT(Vec3::Distance(child->Position(), pinned), 0.02f);
}

TEST_F(JointTest, InstantiatedRigsConnectToTheirOwnBones) {
  // A template under storage: a hip pinned to the world with a leg below it.
  SceneNode* rig = Node("rig", &world.Storage());
  SceneNode* hip = Bone("hip", {0, 0, 0}, {0, -1, 0}, rig);
  SceneNode* leg = Bone("leg", {0, -1, 0}, {0, -1, 0}, hip);
  Joint(hip);
  Joint(leg, Rb(hip));
  for (SceneNode* n : {hip, leg}) Rb(n)->isKinematic = true;

  SceneNode* a = world.Instantiate(*rig);
  SceneNode* b = world.Instantiate(*rig);
  a->SetPosition({-3, 5, 0});
  b->SetPosition({3, 5, 0});
  Frames(1);
  for (SceneNode* copy : {a, b}) {
    SceneNode* copyHip = copy->Find("hip");
    SceneNode* copyLeg = copy->Find("hip/leg");
    EXPECT_EQ(copyLeg->GetComponent<ConfigurableJoint>()->connectedBody.Get(), Rb(copyHip));
    Rb(copyHip)->SetKinematic(false);
    Rb(copyLeg)->SetKinematic(false);
  }
  Rb(b->Find("hip/leg"))->AddForce({0, 0, 5}, ForceMode::VelocityChange);
  world.Destroy(a);
  Advance(1);
  SceneNode* bHip = b->Find("hip");
  SceneNode* bLeg = b->Find("hip/leg");
  EXPECT_LT(Vec3::Distance(bHip->Position(), {3, 5, 0}), 0.02f);
  EXPECT_LT(Vec3::Distance(bLeg->Position(), bHip->TransformPoint({0, -1, 0})), 0.02f);
  EXPECT_EQ(Sim().JointsInSimulation(), 2u);
}

// A bone at rest sleeps soon; its kinematic parent moving on wakes it, and it
// is carried along rather than left hanging in the air.
TEST_F(JointTest, SleepingBoneWakesWhenItsKinematicParentMoves) {
  SceneNode* arm = Box("arm", {0, 5, 0}, {0.4f, 0.4f, 0.4f}, Kind::Kinematic);
  SceneNode* hand = Bone("hand", {0, 4.8f, 0}, {0, -1, 0}, arm);
  Rb(hand)->angularDrag = 10;
  Joint(hand, Rb(arm));
  Advance(1.5);
  ASSERT_TRUE(Rb(hand)->IsSleeping());
  for (int i = 1; i <= 60; ++i) {
    arm->SetPosition({0.02f * i, 5, 0});
    Frames(1);
  }
  Advance(0.5);
  EXPECT_LT(Vec3::Distance(hand->Position(), arm->TransformPoint({0, -0.2f, 0})), 0.05f);
}

// The bones of a rig whose ragdoll is off touch nothing and are not moved in
// the simulation while their nodes animate; switched to dynamic, the bone is
// held where its parent stands now, not where it stood when it was last placed.
TEST_F(JointTest, RigSwitchedOnAfterMovingHoldsWhereItsParentIsNow) {
  SceneNode* hip = Box("hip", {0, 5, 0}, {0.4f, 0.4f, 0.4f}, Kind::Kinematic);
  SceneNode* leg = Bone("leg", {0, 4.8f, 0}, {0, -1, 0}, hip);
  Rb(leg)->isKinematic = true;
  Rb(leg)->angularDrag = 10;
  Joint(leg, Rb(hip));
  for (SceneNode* n : {hip, leg}) Col(n)->SetEnabled(false);
  Frames(2);
  for (int i = 1; i <= 50; ++i) {
    hip->SetPosition({0.1f * i, 5, 0});
    hip->SetLocalEulerAngles({0, 0, 1.0f * i});
    Frames(1);
  }
  // The hip still touches nothing: only the joint needs it in place.
  Col(leg)->SetEnabled(true);
  Rb(leg)->SetKinematic(false);
  const Vec3 pinned = hip->TransformPoint({0, -0.2f, 0});
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    EXPECT_LT(Vec3::Distance(leg->Position(), pinned), 0.05f) << "frame " << i;
  }
}

}  // namespace
}  // namespace physicstest
