// A small rig switched through the modes the game's ragdoll uses: animated
// (kinematic, colliders off), on (physical, springs, hip pinned), a hit that
// keeps the legs planted, and a finishing hit that frees the whole body.
#include <vector>

#include "PhysicsFixture.h"

namespace physicstest {
namespace {

// Takes a four-bone rig through its modes and checks where the bones end up. The mode methods only
// write to components; the bones react when the test runs frames. Hit relies on an earlier On,
// since it leaves the spine and head as they are, whereas Complete sets up every bone itself.
class RigModesTest : public PhysicsTest {
 protected:
  void SetUp() override {
    Ground();
    root = Node("commander");
    // Pivots are world positions and the boxes meet at them: the hip covers y from 1.35 to 1.65,
    // the spine 1.65 to 2.25, the head 2.25 to 2.55, and the leg hangs from 1.35 down to 0.15,
    // just clear of the ground.
    hip = Bone("hip", root, {0, 1.5f, 0}, {0.5f, 0.3f, 0.3f}, {0, 0, 0});
    spine = Bone("spine", hip, {0, 1.65f, 0}, {0.4f, 0.6f, 0.3f}, {0, 0.3f, 0});
    head = Bone("head", spine, {0, 2.25f, 0}, {0.3f, 0.3f, 0.3f}, {0, 0.15f, 0});
    leg = Bone("leg", hip, {0, 1.35f, 0}, {0.2f, 1.2f, 0.2f}, {0, -0.6f, 0});
    for (SceneNode* n : {hip, spine, head, leg}) {
      auto* j = n->AddComponent<ConfigurableJoint>();
      // The hip alone gets no connected body, so its joint holds to the world.
      if (n != hip) j->connectedBody = Rb(n->Parent());
      // Damping without a spring. On and Complete later change the spring through Springs and
      // leave the other values alone.
      j->angularXDrive = j->angularYZDrive = {0, 1, 3.4e38f};
      j->SetLinearMotion(JointMotion::Locked);
    }
    Off();
    // Lets the kinematic rig enter the simulation before a test moves it or switches it on.
    Frames(2);
  }

  SceneNode* Bone(const char* name, SceneNode* parent, Vec3 pivot, Vec3 size, Vec3 center) {
    SceneNode* n = Node(name, parent);
    n->SetPosition(pivot);
    auto* c = n->AddComponent<BoxCollider>();
    c->size = size;
    c->center = center;
    n->AddComponent<RigidBody>();
    return n;
  }
  std::vector<SceneNode*> Bones() const { return {hip, spine, head, leg}; }
  static ConfigurableJoint* J(SceneNode* n) { return n->GetComponent<ConfigurableJoint>(); }
  static void Springs(SceneNode* n, float s) {
    J(n)->angularXDrive.positionSpring = J(n)->angularYZDrive.positionSpring = s;
  }
  // Suits the hip only: the anchor written here is a world position, which fits a joint without a
  // connected body. It pins the node where it stands at the time of the call, so the rig has to be
  // moved beforehand.
  static void Pin(SceneNode* n, JointMotion m) {
    J(n)->SetLinearMotion(m);
    J(n)->connectedAnchor = n->Position();  // as the game writes it
  }
  // Writes the fields directly instead of calling SetKinematic, so the simulation has to pick up
  // the change by itself.
  static void Physical(SceneNode* n, bool on) {
    Rb(n)->isKinematic = !on;
    Rb(n)->useGravity = on;
  }

  void Off() {
    for (SceneNode* n : Bones()) {
      Col(n)->SetEnabled(false);
      Physical(n, false);
    }
  }
  void On() {
    for (SceneNode* n : Bones()) {
      Col(n)->SetEnabled(true);
      Physical(n, true);
      Springs(n, 500);
    }
    Pin(hip, JointMotion::Locked);
  }
  void Hit() {
    Pin(hip, JointMotion::Locked);
    J(hip)->SetAngularMotion(JointMotion::Locked);
    // The solver does not push kinematic bodies, so the hip and leg stay put while the spine and
    // head, still dynamic, swing from them.
    for (SceneNode* n : {hip, leg}) {
      Physical(n, false);
      Col(n)->SetEnabled(false);
    }
  }
  void Complete() {
    for (SceneNode* n : Bones()) {
      Col(n)->SetEnabled(true);
      Physical(n, true);
      Springs(n, 100);
    }
    // Has to come after the loop, which has just given the hip a spring of 100. The hip's joint is
    // tied to the world, so a spring there would turn the freed body back towards its rest
    // rotation.
    Springs(hip, 0);
    Pin(hip, JointMotion::Free);
    J(hip)->SetAngularMotion(JointMotion::Free);
  }

  SceneNode* root = nullptr;
  SceneNode *hip = nullptr, *spine = nullptr, *head = nullptr, *leg = nullptr;
};

TEST_F(RigModesTest, AnimatedRigFollowsItsNodesAndCannotBeHit) {
  root->SetPosition({4, 0, 0});
  Advance(0.5);
  EXPECT_LT(Vec3::Distance(hip->Position(), {4, 1.5f, 0}), 1e-4f);
  // y = 2.3 is inside the head's box, so the ray gets through only because the collider is off.
  EXPECT_FALSE(RayAt(4, 2.3f, ~0u));
  EXPECT_EQ(Sim().JointsInSimulation(), 0u);  // nothing dynamic to hold
}

TEST_F(RigModesTest, RagdollOnHoldsThePoseWhereTheRigStands) {
  root->SetPosition({4, 0, 0});
  Frames(2);
  On();
  Advance(1);
  EXPECT_LT(Vec3::Distance(hip->Position(), {4, 1.5f, 0}), 0.02f);
  EXPECT_LT(Vec3::Distance(head->Position(), {4, 2.25f, 0}), 0.3f);
  RaycastHit hit;
  ASSERT_TRUE(RayAt(4, 2.3f, ~0u, &hit));
  EXPECT_EQ(hit.node, head);
}

TEST_F(RigModesTest, HitMovesTheUpperBodyWhileHipAndLegsStayPlanted) {
  On();
  Hit();
  Rb(head)->AddForce({6, 0, 0}, ForceMode::VelocityChange);
  float headTravel = 0;
  for (int i = 0; i < 50; ++i) {
    Frames(1);
    // Keeps the peak, since the springs may have pulled the head back by the last frame.
    headTravel = std::max(headTravel, Vec3::Distance(head->Position(), {0, 2.25f, 0}));
  }
  EXPECT_GT(headTravel, 0.2f);
  EXPECT_LT(Vec3::Distance(hip->Position(), {0, 1.5f, 0}), 0.01f);
  EXPECT_LT(Vec3::Distance(leg->Position(), {0, 1.35f, 0}), 0.01f);
  EXPECT_LT(Quat::Angle(hip->Rotation(), Quat::Identity()), 1.0f);
}

TEST_F(RigModesTest, FinishingHitThrowsTheWholeBodyOntoTheGround) {
  On();
  Advance(0.2);
  Complete();
  Rb(hip)->AddForce({3, 2, 0}, ForceMode::VelocityChange);
  Advance(3);
  EXPECT_GT(hip->Position().x, 0.5f);
  EXPECT_LT(hip->Position().y, 0.8f);
  for (SceneNode* n : Bones()) EXPECT_GT(Rb(n)->WorldCenterOfMass().y, 0.0f) << n->Name();
  // The bones stay joined.
  EXPECT_LT(Vec3::Distance(head->Position(), spine->TransformPoint({0, 0.6f, 0})), 0.05f);
  // The local points in these two checks are the pivot offsets from SetUp: 2.25 - 1.65 = 0.6 for
  // the head on the spine, 1.35 - 1.5 = -0.15 for the leg on the hip.
  EXPECT_LT(Vec3::Distance(leg->Position(), hip->TransformPoint({0, -0.15f, 0})), 0.05f);

  // Off again, then on again where it lies: nothing snaps back.
  Off();
  Advance(0.5);
  // On pins the hip at this place, so it must not return to the pin it had while standing.
  const Vec3 lying = hip->Position();
  On();
  Advance(0.5);
  EXPECT_LT(Vec3::Distance(hip->Position(), lying), 0.02f);
}

TEST_F(RigModesTest, GrowingTheRigKeepsItsJointsTogether) {
  // The boss grows to five times its size while animated, then is hit.
  for (int i = 1; i <= 50; ++i) {
    // Dividing by 50.0f keeps the fraction: s runs from 1.08 at i = 1 to 5 at i = 50.
    float s = 1 + 4 * i / 50.0f;
    root->SetLocalScale({s, s, s});
    Frames(1);
  }
  On();
  Advance(1);
  // The pivots grow with the root, which stands at the origin: 1.5 * 5 = 7.5 for the hip and 2.25
  // * 5 = 11.25 for the head.
  EXPECT_LT(Vec3::Distance(hip->Position(), {0, 7.5f, 0}), 0.05f);
  EXPECT_LT(Vec3::Distance(head->Position(), {0, 11.25f, 0}), 1.0f);
  // The local 0.6 is now 3 world units, so the joint's anchors have to follow the scale for the
  // bones to meet within 0.05.
  EXPECT_LT(Vec3::Distance(head->Position(), spine->TransformPoint({0, 0.6f, 0})), 0.05f);
  RaycastHit hit;
  ASSERT_TRUE(RayAt(0, 11.5f, ~0u, &hit));
  EXPECT_EQ(hit.node, head);
}

}  // namespace
}  // namespace physicstest
