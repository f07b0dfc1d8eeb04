#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RigFixture.h"
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/StateTimeEvent.h"

using namespace engine;
using rigtest::kBones;
using rigtest::RigTest;

namespace {
std::uint32_t Mask(const char* layer) { return 1u << Layers::IndexOf(layer); }

// Hears the attack's hit, as a commander would on the rig's parent.
class HitCounter : public Behaviour, public AnimationEventReceiver {
  BX_BEHAVIOUR(HitCounter)
 public:
  std::vector<float> times;
  void OnAnimationEvent(Animator& animator, std::string_view name) override {
    if (name == "Hit") times.push_back(animator.NormalizedTime());
  }
};
BX_REGISTER(HitCounter, Behaviour);
}  // namespace

TEST_F(RigTest, EveryBoneHasItsColliderBodyAndJointToItsParent) {
  rig = library.Template("Humanoid");
  for (const char* b : kBones) {
    SCOPED_TRACE(b);
    SceneNode* bone = Bone(b);
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->Layer(), Layers::IndexOf("Ragdoll"));
    EXPECT_NE(bone->GetComponent<BoxCollider>(), nullptr);
    ASSERT_NE(Body(b), nullptr);
    EXPECT_TRUE(Body(b)->isKinematic);
    ASSERT_NE(Joint(b), nullptr);
    RigidBody* parentBody = bone->Parent()->GetComponent<RigidBody>();
    EXPECT_EQ(Joint(b)->connectedBody.Get(), parentBody);  // the hip's is the world
  }
  EXPECT_EQ(Joint("hip")->connectedBody.Get(), nullptr);
  EXPECT_EQ(Joint("RightForeArm")->xMotion, JointMotion::Locked);
}

TEST_F(RigTest, AnimatesWhileKinematicAndPhysicsSeesThePose) {
  rig = Spawn({0, 0, 0});
  Frames(2);
  Animator* anim = Anim();
  EXPECT_TRUE(anim->IsInState("Idle"));
  const Quat rest = Bone("RightArm")->LocalRotation();
  anim->SetBool("Attack", true);
  Frames(2);
  ASSERT_TRUE(anim->IsInState("Attack"));
  // Hold the arm at its highest point (0.3 s of the 0.8 s swing).
  anim->Play("Attack", 0.3f / 0.8f);
  anim->speed = 0;
  Frames(15);  // past the cross-fade
  EXPECT_NEAR(Bone("RightArm")->LocalEulerAngles().z, 60, 0.5);
  EXPECT_GT(Quat::Angle(rest, Bone("RightArm")->LocalRotation()), 90);
  EXPECT_TRUE(Body("RightArm")->isKinematic);

  // The forearm's body went with the bone: a ray at its new place hits it.
  Vec3 c = BoxCentre("RightForeArm");
  EXPECT_GT(c.y, Bone("midle")->Position().y);  // raised above the chest
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, Ray{{c.x, c.y, -10}, {0, 0, 1}}, 20, Mask("Ragdoll"), &hit));
  EXPECT_EQ(hit.node, Bone("RightForeArm"));
}

TEST_F(RigTest, AttackEventSeesNormalisedTimeWrapEachLoop) {
  SceneNode* owner = Node("Commander");
  auto* counter = owner->AddComponent<HitCounter>();
  rig = library.Instantiate("Humanoid", owner);
  Frames(1);
  Anim()->SetBool("Idle", false);  // as the game's attack sets them
  Anim()->SetBool("Attack", true);
  Frames(1);
  ASSERT_TRUE(Anim()->IsInState("Attack"));
  Advance(0.8 * 4 + 0.1);  // four loops and a bit
  auto* ev = Anim()->GetBehaviour<StateTimeEvent>();
  ASSERT_NE(ev, nullptr);
  EXPECT_EQ(ev->FireCount(), 4);
  EXPECT_EQ(ev->LoopsSeen(), 4);
  ASSERT_EQ(counter->times.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    float t = counter->times[i];
    EXPECT_EQ(static_cast<int>(std::floor(t)), static_cast<int>(i));
    EXPECT_NEAR(t - std::floor(t), 0.5, 0.02);  // the same point of every loop
  }
  // Letting go of Attack finishes the loop, then goes back to Idle.
  Anim()->SetBool("Attack", false);
  Advance(0.3);
  EXPECT_TRUE(Anim()->IsInState("Attack"));
  Advance(0.6);
  EXPECT_TRUE(Anim()->IsInState("Idle"));
}

TEST_F(RigTest, RagdollFallsOntoAStaticBoxAndComesToRest) {
  Slab(0);
  rig = Spawn({0, 1, 0});
  Frames(2);
  MakeDynamic();
  Advance(6);
  std::vector<Vec3> settled;
  for (const char* b : kBones) settled.push_back(BoxCentre(b));
  Advance(2);
  float lowest = 1e9f;
  for (std::size_t i = 0; i < std::size(kBones); ++i) {
    const char* b = kBones[i];
    SCOPED_TRACE(b);
    EXPECT_FALSE(Body(b)->isKinematic);
    Vec3 c = BoxCentre(b);
    // At rest: nothing goes anywhere any more.
    EXPECT_LT(Vec3::Distance(c, settled[i]), 0.01f);
    EXPECT_LT(Body(b)->Velocity().Length(), 0.05f);
    EXPECT_GT(c.y, -0.02f);  // on the box, not through it
    lowest = std::min(lowest, c.y);
  }
  EXPECT_LT(lowest, 0.15f);                    // came down onto it
  EXPECT_LT(Bone("hip")->Position().y, 1.0f);  // from 1.9
}

TEST_F(RigTest, PinnedHipStaysWhileTheArmsMove) {
  rig = Spawn({0, 2, 0});
  Frames(2);
  MakeDynamic();
  Joint("hip")->SetLinearMotion(JointMotion::Locked);  // pinned where it stands
  const Vec3 hip = Bone("hip")->Position();
  const Vec3 hand = BoxCentre("RightForeArm");
  Body("RightForeArm")->AddForce({0, 0, 6}, ForceMode::VelocityChange);
  Body("LeftForeArm")->AddForce({0, 0, -6}, ForceMode::VelocityChange);
  float maxDrift = 0, maxSwing = 0;
  for (int i = 0; i < 50; ++i) {
    Frames(2);
    maxDrift = std::max(maxDrift, Vec3::Distance(Bone("hip")->Position(), hip));
    maxSwing = std::max(maxSwing, Vec3::Distance(BoxCentre("RightForeArm"), hand));
  }
  EXPECT_LT(maxDrift, 0.02f);
  EXPECT_GT(maxSwing, 0.1f);
}

TEST_F(RigTest, VelocityChangeOnTheHeadMovesTheHead) {
  rig = Spawn({0, 2, 0});
  Frames(2);
  MakeDynamic();
  Joint("hip")->SetLinearMotion(JointMotion::Locked);
  Frames(2);
  const Vec3 before = Bone("head")->Position();
  Body("head")->AddForce({0, 0, 4}, ForceMode::VelocityChange);
  Advance(0.1);
  EXPECT_GT(Bone("head")->Position().z - before.z, 0.05f);
}

TEST_F(RigTest, CameraRayHitsTheNearestEnabledColliderOfTheMask) {
  Slab(0);
  SceneNode* wall = Slab(3, {4, 3, 0.2f}, 1);  // behind the rig as the camera sees it
  rig = Spawn({0, 0, 0});
  Anim()->SetEnabled(false);
  Frames(2);
  const Vec3 head = BoxCentre("head");
  const Ray fromCamera{{head.x, head.y, -20}, {0, 0, 1}};  // the camera looks along +z
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, fromCamera, 100, Mask("Ragdoll") | Mask("Floor"), &hit));
  EXPECT_EQ(hit.node, Bone("head"));
  ASSERT_TRUE(Physics::Raycast(world, fromCamera, 100, Mask("Floor"), &hit));
  EXPECT_EQ(hit.node, wall);
  EXPECT_FALSE(Physics::Raycast(world, fromCamera, 100, Mask("Player")));
  EXPECT_FALSE(Physics::Raycast(world, fromCamera, 5, Mask("Ragdoll") | Mask("Floor")));

  Bone("head")->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(world, fromCamera, 100, Mask("Ragdoll")));
  ASSERT_TRUE(Physics::Raycast(world, fromCamera, 100, Mask("Ragdoll") | Mask("Floor"), &hit));
  EXPECT_EQ(hit.node, wall);
}
