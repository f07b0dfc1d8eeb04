// The ragdoll on the shipped humanoid rig, standing on the ground of a
// fixed-step world, switched the ways a commander switches it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Random.h"
#include "engine/rig/RigFixture.h"
#include "game/battle/bodies/HitAttack.h"
#include "game/battle/bodies/RagDoll.h"

using namespace engine;
using game::HitAttack;
using game::RagDoll;
using Mode = game::RagDoll::ForceAttackMode;

namespace {

// The bones that, with the hip, an ordinary hit takes out of the physics so that the body stays
// standing.
const char* const kLegs[] = {"LeftUpLeg", "LeftLeg", "RightUpLeg", "RightLeg"};

// Puts one wired ragdoll on a slab and offers the switches as a commander uses them, with probes
// that read a bone's state by name. Tests start animated, with the ragdoll off.
class RagDollTest : public rigtest::RigTest {
 protected:
  RagDoll* ragdoll = nullptr;

  void SetUp() override {
    rigtest::RigTest::SetUp();
    Slab(0);
    Spawn3();
  }

  // A commander's rig at (3, 0, 0) with its ragdoll wired as content wires
  // it, started off as a commander starts (animated).
  void Spawn3() {
    rig = Spawn({3, 0, 0});
    // Inactive while the component is added and wired, because the bones are gathered from the
    // root at creation; a ragdoll without its root gathers nothing.
    rig->SetActive(false);
    ragdoll = rig->AddComponent<RagDoll>();
    Wire(*ragdoll);
    rig->SetActive(true);
    Frames(2);
    Off();
  }
  // The root is the hip's node, from which the bones are gathered. The joints are named one by one
  // because some switches treat single ones differently.
  void Wire(RagDoll& r) {
    r.ragDoll = Bone("hip");
    r.hip = Joint("hip");
    r.head = Joint("head");
    r.midle = Joint("midle");
    r.LeftUpLeg = Joint("LeftUpLeg");
    r.LeftLeg = Joint("LeftLeg");
    r.RightUpLeg = Joint("RightUpLeg");
    r.RightLeg = Joint("RightLeg");
    r.LeftArm = Joint("LeftArm");
    r.LeftForeArm = Joint("LeftForeArm");
    r.RightArm = Joint("RightArm");
    r.RightForeArm = Joint("RightForeArm");
  }
  // What the commander does around the ragdoll's own switches.
  void Off() {
    ragdoll->OnTriggerRagdollOff();
    Anim()->SetEnabled(true);
  }
  void On() {
    Anim()->SetEnabled(false);
    ragdoll->OnTriggerRagdollModeOn();
  }
  void Hit(Mode mode, Vec3 force) {
    HitAttack h;
    h.force = force;
    h.forceAttackMode = mode;
    ragdoll->AddForce(h);
  }
  // Also checks that both angular drives carry the same spring, so that one number can stand for
  // the joint.
  float Spring(const char* bone) const {
    EXPECT_EQ(Joint(bone)->angularXDrive.positionSpring, Joint(bone)->angularYZDrive.positionSpring)
        << bone;
    return Joint(bone)->angularXDrive.positionSpring;
  }
  // Also checks that gravity is on exactly when the body is not kinematic; a body switched halfway
  // fails here.
  bool Physical(const char* bone) const {
    const RigidBody* b = Body(bone);
    EXPECT_EQ(b->isKinematic, !b->useGravity) << bone;
    return !b->isKinematic;
  }
  bool ColliderOn(const char* bone) const {
    return Bone(bone)->GetComponent<BoxCollider>()->Enabled();
  }
  static bool IsLeg(const char* b) {
    for (const char* l : kLegs)
      if (std::string_view(l) == b) return true;
    return false;
  }
  // Where the joint's connected anchor puts it, in world space.
  Vec3 ConnectedAnchorInWorld(const char* bone) const {
    const ConfigurableJoint* j = Joint(bone);
    // With a connected body the anchor is a point in that body's space; without one it is already
    // a world position.
    const RigidBody* c = j->connectedBody.Get();
    return c ? c->Node()->TransformPoint(j->connectedAnchor) : j->connectedAnchor;
  }
  // Linear speed of the fastest bone; spin is not counted.
  float MaxSpeed() const {
    float v = 0;
    for (const char* b : rigtest::kBones) v = std::max(v, Body(b)->Velocity().Length());
    return v;
  }
};

}  // namespace

// The rig stands at x = 3 so that a local anchor and a world one cannot be mistaken for each
// other: the spine's anchor is near x = 0 while the bone itself is near x = 3.
TEST_F(RagDollTest, CreationGathersTheBonesAndPinsEveryJointWhereItStands) {
  EXPECT_EQ(ragdoll->ragDollColliders.size(), std::size(rigtest::kBones));
  EXPECT_EQ(ragdoll->ragDollBodies.size(), std::size(rigtest::kBones));
  EXPECT_EQ(ragdoll->configJoints.size(), std::size(rigtest::kBones));
  for (const char* b : rigtest::kBones) {
    SCOPED_TRACE(b);
    const ConfigurableJoint* j = Joint(b);
    EXPECT_EQ(j->xMotion, JointMotion::Locked);
    EXPECT_EQ(j->yMotion, JointMotion::Locked);
    EXPECT_EQ(j->zMotion, JointMotion::Locked);
    // Held where the bone is, whatever space the anchor is kept in.
    EXPECT_LT(Vec3::Distance(ConnectedAnchorInWorld(b), Bone(b)->Position()), 1e-3f);
  }
  // The spine's anchor is a point of the hip bone, not a world position.
  EXPECT_LT(Vec3::Distance(Joint("midle")->connectedAnchor, {0, 0.1f, 0}), 1e-3f);
  EXPECT_GT(Bone("midle")->Position().x, 2.9f);

  // Without a root nothing is gathered and every switch is harmless.
  SceneNode* bare = Node("bare");
  auto* none = bare->AddComponent<RagDoll>();
  EXPECT_TRUE(none->configJoints.empty());
  none->OnTriggerRagdollModeOn();
  none->OnTriggerAttackHit();
  none->OnTriggerAttackComplete();
  none->OnTriggerTrap();
  none->OnTriggerRagdollOff();
  none->ResetConnectedAnchor();
  HitAttack h;
  h.forceAttackMode = Mode::Complete;
  none->AddForce(h);
}

// Each row applies its switches from the off state and then checks every bone. The finishing hit,
// for example, leaves springs of 100, but 0 in the hip and forearms, with all bodies physical and
// the hip free to move.
TEST_F(RagDollTest, EachModeSetsBodiesCollidersSpringsAndTheHip) {
  struct Case {
    const char* name;
    void (*apply)(RagDoll&);
    float spring, limbSpring;  // every joint, and the hip and forearms
    bool legsPhysical, hipFree;
  };
  const Case cases[] = {
      {"on", [](RagDoll& r) { r.OnTriggerRagdollModeOn(); }, 500, 500, true, false},
      {"hit after on",
       [](RagDoll& r) {
         r.OnTriggerRagdollModeOn();
         r.OnTriggerAttackHit();
       },
       500, 500, false, false},
      {"finishing hit", [](RagDoll& r) { r.OnTriggerAttackComplete(); }, 100, 0, true, true},
      {"trap", [](RagDoll& r) { r.OnTriggerTrap(); }, 0, 0, true, true},
      {"off then on again",
       [](RagDoll& r) {
         r.OnTriggerAttackComplete();
         r.OnTriggerRagdollOff();
         r.OnTriggerRagdollModeOn();
       },
       500, 500, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Off();
    // Not On(), which would switch the ragdoll on before the row's own switches run.
    Anim()->SetEnabled(false);
    c.apply(*ragdoll);
    for (const char* b : rigtest::kBones) {
      SCOPED_TRACE(b);
      const std::string_view name = b;
      const bool limp = name == "hip" || name == "LeftForeArm" || name == "RightForeArm";
      EXPECT_EQ(Spring(b), limp ? c.limbSpring : c.spring);
      // Just the hip and legs differ between rows; the rest of the body is physical in all of
      // them.
      const bool physical = (name == "hip" || IsLeg(b)) ? c.legsPhysical : true;
      EXPECT_EQ(Physical(b), physical);
      EXPECT_EQ(ColliderOn(b), physical);
    }
    const ConfigurableJoint* hip = Joint("hip");
    const JointMotion linear = c.hipFree ? JointMotion::Free : JointMotion::Locked;
    EXPECT_EQ(hip->xMotion, linear);
    EXPECT_EQ(hip->zMotion, linear);
    if (c.hipFree) {
      EXPECT_EQ(hip->angularYMotion, JointMotion::Free);
    }
  }
  // Off: all kinematic, nothing to hit.
  Off();
  for (const char* b : rigtest::kBones) {
    EXPECT_FALSE(Physical(b)) << b;
    EXPECT_FALSE(ColliderOn(b)) << b;
  }
  // The hit locks the hip's turning too.
  On();
  ragdoll->OnTriggerAttackHit();
  EXPECT_EQ(Joint("hip")->angularXMotion, JointMotion::Locked);
}

TEST_F(RagDollTest, AHitToTheHeadWhipsTheUpperBodyWhileHipAndLegsStayPlanted) {
  for (Mode mode : {Mode::Head, Mode::Midle}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Off();
    Frames(5);
    On();
    Frames(2);
    // Measured after two frames in ragdoll mode, so settling after the switch is not taken for an
    // effect of the hit.
    const Vec3 hip = Bone("hip")->Position();
    Vec3 legs[4];
    for (int i = 0; i < 4; ++i) legs[i] = Bone(kLegs[i])->Position();
    const Vec3 headAt = Bone("head")->Position();
    Hit(mode, {5, 2, 3});
    float headTravel = 0;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      // The furthest point in 60 frames, not the last one, because the springs may have pulled the
      // head back by then.
      headTravel = std::max(headTravel, Vec3::Distance(Bone("head")->Position(), headAt));
    }
    EXPECT_GT(headTravel, 0.15f);
    EXPECT_LT(Vec3::Distance(Bone("hip")->Position(), hip), 0.01f);
    for (int i = 0; i < 4; ++i)
      EXPECT_LT(Vec3::Distance(Bone(kLegs[i])->Position(), legs[i]), 0.01f) << kLegs[i];
  }
}

// The hip must be more than half a unit away after half a second, which tells a throw from a
// slump. Six seconds later the body must lie low, almost still and above the slab.
TEST_F(RagDollTest, AFinishingHitThrowsTheWholeBodyAndItComesToRest) {
  On();
  Frames(2);
  const Vec3 start = Bone("hip")->Position();
  Hit(Mode::Complete, {4, 3, 0});
  Advance(0.5);
  EXPECT_GT(Vec3::Distance(Bone("hip")->Position(), start), 0.5f);
  Advance(6);
  EXPECT_GT(Bone("hip")->Position().x, start.x + 1.0f);  // thrown the way it was hit
  EXPECT_LT(Bone("hip")->Position().y, 0.6f);            // lying down
  EXPECT_LT(MaxSpeed(), 0.1f);
  for (const char* b : rigtest::kBones) EXPECT_GT(BoxCentre(b).y, -0.05f) << b;  // on the ground
}

TEST_F(RagDollTest, HitForcesTurnTheirZRoundHalfTheTime) {
  engine::Random::Seed(7);
  On();
  int plus = 0, minus = 0;
  for (int i = 0; i < 400; ++i) {
    for (const char* b : rigtest::kBones)
      if (Physical(b)) Body(b)->SetVelocity({});
    Hit(Mode::Head, {50, 20, 30});
    // Read with no frame in between: the force arrives at once as a velocity, 50 and 20 unchanged
    // and z either 30 or -30.
    const Vec3 v = Body("head")->Velocity();
    EXPECT_FLOAT_EQ(v.x, 50);
    EXPECT_FLOAT_EQ(v.y, 20);
    if (v.z == 30) ++plus;
    if (v.z == -30) ++minus;
  }
  EXPECT_EQ(plus + minus, 400);
  // An even split gives about 200 each with a spread of about 10, so 150 leaves wide room; the
  // fixed seed keeps the outcome the same from run to run.
  EXPECT_GT(plus, 150);
  EXPECT_GT(minus, 150);
}

TEST_F(RagDollTest, AHipHitChangesNothing) {
  On();
  Frames(2);
  const Vec3 hip = Bone("hip")->Position();
  Hit(Mode::Hip, {50, 20, 30});
  EXPECT_EQ(Joint("hip")->xMotion, JointMotion::Locked);
  // An ordinary hit would have made this leg kinematic.
  EXPECT_TRUE(Physical("LeftLeg"));
  EXPECT_EQ(Spring("head"), 500);
  EXPECT_LT(MaxSpeed(), 0.5f);
  Frames(10);
  EXPECT_LT(Vec3::Distance(Bone("hip")->Position(), hip), 0.01f);

  // Nor does it while the animation has the body.
  Off();
  Hit(Mode::Hip, {50, 20, 30});
  for (const char* b : rigtest::kBones) EXPECT_FALSE(Physical(b)) << b;
}

TEST_F(RagDollTest, OffHandsTheBodyBackToTheAnimation) {
  On();
  Hit(Mode::Complete, {3, 4, 0});
  Advance(3);
  // The body must really have left its standing pose, or finding it upright after Off would prove
  // nothing.
  ASSERT_GT(Vec3::Distance(Bone("hip")->LocalPosition(), {0, 0.9f, 0}), 0.3f);
  Off();
  Frames(30);
  // The animated pose again, where the commander stands, and no collider to
  // catch a camera ray.
  EXPECT_LT(Vec3::Distance(Bone("hip")->Position(), {3, 0.9f, 0}), 0.1f);
  EXPECT_LT(Vec3::Distance(Bone("head")->Position(), Bone("midle")->TransformPoint({0, 0.42f, 0})),
            0.02f);
  for (const char* b : rigtest::kBones) EXPECT_FALSE(Physical(b)) << b;
  // The ray passes at height 1.2 straight through the place where the body stands again, so an
  // enabled ragdoll collider there would be hit.
  EXPECT_FALSE(
      Physics::Raycast(world, Ray{{3, 1.2f, -10}, {0, 0, 1}}, 20, Layers::Mask({"Ragdoll"})));
}

TEST_F(RagDollTest, AfterGrowingTheJointsArePinnedInTheScaledPose) {
  // The giant: the commander grows fivefold while animated.
  rig->SetLocalScale({5, 5, 5});
  // Lets the animated pose settle at the new size before the joints are pinned to it.
  Frames(2);
  ragdoll->ResetConnectedAnchor();
  for (const char* b : rigtest::kBones)
    EXPECT_LT(Vec3::Distance(ConnectedAnchorInWorld(b), Bone(b)->Position()), 1e-2f) << b;
  On();
  Advance(1);
  // The hip stands at 0.9 in the unscaled rig, so five times that is 4.5. An anchor left from the
  // old size would pull it far below.
  EXPECT_LT(Vec3::Distance(Bone("hip")->Position(), {3, 4.5f, 0}), 0.1f);
  EXPECT_LT(Vec3::Distance(Bone("head")->Position(), Bone("midle")->TransformPoint({0, 0.42f, 0})),
            0.05f);
}

// Only the ragdoll's two named references are cleared. The joints stay on their bones and were
// gathered at creation, so On still reaches them, while the steps that go by name skip them.
TEST_F(RagDollTest, AMissingJointIsSkippedAndAHitWithoutABodyEndsQuietly) {
  ragdoll->head = nullptr;
  ragdoll->LeftLeg = nullptr;
  On();
  ragdoll->OnTriggerAttackHit();
  EXPECT_TRUE(Physical("LeftLeg"));  // not named, so not handed back
  EXPECT_FALSE(Physical("RightLeg"));
  Hit(Mode::Head, {50, 20, 30});
  // A hit that had found its body would show a speed above 50 here.
  EXPECT_LT(Body("head")->Velocity().Length(), 0.5f);
}
