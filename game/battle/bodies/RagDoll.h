#pragma once
// The physical body under a commander's animated model: bones with rigid
// bodies, colliders and joints. Off while the animation drives the
// commander; a hit switches it on so the upper body flops while the hip and
// legs stay planted, and a finishing hit frees the whole body and throws it.
// The mode is whatever was applied last; nothing else is kept.
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/TypeInfo.h"
#include "game/battle/bodies/ForceAttackMode.h"

namespace engine {
class BoxCollider;
class ConfigurableJoint;
class RigidBody;
enum class JointMotion : std::int32_t;
}  // namespace engine

namespace game {

struct HitAttack;

class RagDoll : public engine::Behaviour {
  BX_BEHAVIOUR(RagDoll)
 public:
  using ForceAttackMode = game::ForceAttackMode;

  // Springs of the modes: stiff while the hip is pinned, looser once thrown.
  static constexpr float kSpringOn = 500;
  static constexpr float kSpringComplete = 100;
  static constexpr float kSpringLimp = 0;

  // Content.
  engine::Ref<engine::SceneNode> ragDoll;  // the root of the bones
  engine::Ref<engine::ConfigurableJoint> hip, head, midle;
  engine::Ref<engine::ConfigurableJoint> LeftUpLeg, LeftLeg, RightUpLeg, RightLeg;
  engine::Ref<engine::ConfigurableJoint> LeftArm, LeftForeArm, RightArm, RightForeArm;

  // Gathered from under ragDoll on creation.
  std::vector<engine::Ref<engine::BoxCollider>> ragDollColliders;
  std::vector<engine::Ref<engine::RigidBody>> ragDollBodies;
  std::vector<engine::Ref<engine::ConfigurableJoint>> configJoints;

  // Every bone physical with stiff springs, the hip pinned where it stands.
  void OnTriggerRagdollModeOn();
  // Every bone kinematic and without colliders: the animation has the body.
  void OnTriggerRagdollOff();
  // The hip held still and the legs handed back to the animation, so only
  // the upper body takes the blow.
  void OnTriggerAttackHit();
  // Everything free, hip and forearms limp: the body is thrown.
  void OnTriggerAttackComplete();
  // Like a finishing hit, but with no springs at all.
  void OnTriggerTrap();
  // Switches to the hit's mode and gives the aimed bone the force as an
  // instant change of velocity, its z turned round half the time. A Hip hit
  // does nothing.
  void AddForce(const HitAttack& hitAttack);
  // Pins the joints again where they stand (after the commander's scale
  // changed).
  void ResetConnectedAnchor();
  // Gathers the parts and locks the joints where they stand, as on creation:
  // a pooled commander's ragdoll starts its next life as a fresh one.
  void Rewind();

  void Awake() override;

 private:
  void GatherJoints();
  // The connected anchor set to the joint's present place.
  static void PinWhereItStands(engine::ConfigurableJoint& joint);
  static void SetMotionAt(engine::ConfigurableJoint* joint, engine::JointMotion motion);
  void SetMotionAll(engine::JointMotion motion);
  static void SetAngularMotionAt(engine::ConfigurableJoint* joint, engine::JointMotion motion);
  static void SetPositionSpringAt(engine::ConfigurableJoint* joint, float spring);
  void SetPositionSpringAll(float spring);
  void SetEnabledColliderAll(bool enabled);
  void SetEnabledBodyAll(bool enabled);
  static void SetEnabledJoint(engine::ConfigurableJoint* joint, bool enabled);
  // Free hip, limp hip and forearms, the rest at `spring`.
  void Release(float spring);
};

}  // namespace game
