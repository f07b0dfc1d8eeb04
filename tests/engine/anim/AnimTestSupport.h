#pragma once
// A small character (root > hip > arm) and a controller built in code.
#include <memory>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "support/WorldFixture.h"

namespace animtest {

// Arm turns 0 -> 90 degrees about z and the hip rises 0 -> 1 over one second.
inline std::shared_ptr<engine::AnimationClip> WaveClip(float length = 1) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = "Wave";
  clip->length = length;
  engine::BoneTrack arm;
  arm.bone = "arm";
  arm.rotation = {{0, engine::Quat::Euler(0, 0, 0)}, {length, engine::Quat::Euler(0, 0, 90)}};
  engine::BoneTrack hip;
  hip.bone = "hip";
  hip.position = {{0, {0, 0, 0}}, {length, {0, 1, 0}}};
  clip->tracks = {arm, hip};
  return clip;
}

class AnimatorTest : public testsupport::WorldTest {
 protected:
  engine::SceneNode* root = nullptr;
  engine::SceneNode* hip = nullptr;
  engine::SceneNode* arm = nullptr;
  std::shared_ptr<engine::AnimatorController> machine =
      std::make_shared<engine::AnimatorController>();

  void SetUp() override {
    root = Node("Character");
    hip = Node("hip", root);
    arm = Node("arm", hip);
    machine->name = "Test";
  }

  // Registers the controller and puts an animator for it on the character.
  engine::Animator* MakeAnimator(engine::SceneNode* on = nullptr) {
    machine->SortTransitions();
    world.System<engine::AnimationSystem>().AddController(machine);
    auto* a = (on ? on : root)->AddComponent<engine::Animator>();
    a->controller = machine->name;
    return a;
  }

  float ArmAngle() const { return arm->LocalRotation().AngleZ(); }
};

}  // namespace animtest
