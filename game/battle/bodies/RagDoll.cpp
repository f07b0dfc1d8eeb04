/*
 * Switches a character's bones between being held still and being moved by physics, and pushes
 * them when a hit lands. Rewind collects the colliders, bodies and joints under ragDoll into
 * lists, and the mode methods (the OnTrigger ones) then work on those lists, so it has to run
 * before them. AddForce picks the mode that suits the hit before it pushes one body. Whenever a
 * joint's linear motion is set, its anchor is pinned again at its present place.
 */
#include "game/battle/bodies/RagDoll.h"

#include "engine/base/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/RigidBody.h"
#include "game/battle/bodies/HitAttack.h"

namespace game {

using engine::BoxCollider;
using engine::ConfigurableJoint;
using engine::JointMotion;
using engine::RigidBody;

BX_REGISTER(RagDoll, engine::Behaviour, BX_FIELD(ragDoll), BX_FIELD(hip), BX_FIELD(head),
            BX_FIELD(midle), BX_FIELD(LeftUpLeg), BX_FIELD(LeftLeg), BX_FIELD(RightUpLeg),
            BX_FIELD(RightLeg), BX_FIELD(LeftArm), BX_FIELD(LeftForeArm), BX_FIELD(RightArm),
            BX_FIELD(RightForeArm));

namespace {
template <class T>
void Gather(const engine::SceneNode& root, std::vector<engine::Ref<T>>& out) {
  // There is one buffer for each T, overwritten by every call; its raw pointers are read only
  // until they are copied into the Refs.
  static std::vector<T*> found;  // reused: the scale of a boss changes mid-level
  found.clear();
  root.GetComponentsInChildren(found, true);
  out.clear();
  for (T* t : found) out.emplace_back(t);
}
}  // namespace

void RagDoll::Awake() { Rewind(); }

void RagDoll::Rewind() {
  engine::SceneNode* root = ragDoll.Get();
  if (!root) return;
  Gather(*root, ragDollColliders);
  Gather(*root, ragDollBodies);
  GatherJoints();
  SetMotionAll(JointMotion::Locked);
  // The hip is a field of its own, so it gets locked even if it is not among the joints found
  // under ragDoll.
  SetMotionAt(hip.Get(), JointMotion::Locked);
}

void RagDoll::GatherJoints() {
  if (engine::SceneNode* root = ragDoll.Get()) Gather(*root, configJoints);
}

// The connected anchor lives in the connected body's space (the world's for
// a joint held by nothing), so the joint's present place is written in that
// space: the joint is pinned where it stands, not at some point of its
// parent bone.
void RagDoll::PinWhereItStands(ConfigurableJoint& joint) {
  // Goes through world space: with the anchor at (0, 2, 0) in the world and an unturned, unscaled
  // connected body at (0, 1.5, 0), the connected anchor becomes (0, 0.5, 0).
  const engine::Vec3 here = joint.Node()->TransformPoint(joint.anchor);
  RigidBody* connected = joint.connectedBody.Get();
  joint.connectedAnchor = connected ? connected->Node()->InverseTransformPoint(here) : here;
}

void RagDoll::SetMotionAt(ConfigurableJoint* joint, JointMotion motion) {
  if (!joint) return;
  joint->SetLinearMotion(motion);
  PinWhereItStands(*joint);
}

void RagDoll::SetMotionAll(JointMotion motion) {
  for (auto& j : configJoints) SetMotionAt(j.Get(), motion);
}

void RagDoll::SetAngularMotionAt(ConfigurableJoint* joint, JointMotion motion) {
  if (joint) joint->SetAngularMotion(motion);
}

void RagDoll::SetPositionSpringAt(ConfigurableJoint* joint, float spring) {
  if (!joint) return;
  joint->angularXDrive.positionSpring = spring;
  joint->angularYZDrive.positionSpring = spring;
}

void RagDoll::SetPositionSpringAll(float spring) {
  for (auto& j : configJoints) SetPositionSpringAt(j.Get(), spring);
}

void RagDoll::SetEnabledColliderAll(bool enabled) {
  for (auto& c : ragDollColliders)
    if (BoxCollider* collider = c.Get()) collider->SetEnabled(enabled);
}

namespace {
// Kinematic and gravity change together: a physical body falls and takes forces, any other stays
// where it is put.
void SetPhysical(RigidBody* body, bool physical) {
  if (!body) return;
  body->SetKinematic(!physical);
  body->SetUseGravity(physical);
}
}  // namespace

void RagDoll::SetEnabledBodyAll(bool enabled) {
  for (auto& b : ragDollBodies) SetPhysical(b.Get(), enabled);
}

void RagDoll::SetEnabledJoint(ConfigurableJoint* joint, bool enabled) {
  if (!joint) return;
  SetPhysical(joint->Body(), enabled);
  if (auto* collider = joint->Node()->GetComponent<BoxCollider>()) collider->SetEnabled(enabled);
}

void RagDoll::OnTriggerRagdollModeOn() {
  SetEnabledColliderAll(true);
  SetEnabledBodyAll(true);
  SetPositionSpringAll(kSpringOn);
  SetMotionAt(hip.Get(), JointMotion::Locked);
}

// Joint motions and springs keep the values of the last mode; only colliders and bodies are
// switched.
void RagDoll::OnTriggerRagdollOff() {
  SetEnabledColliderAll(false);
  SetEnabledBodyAll(false);
}

void RagDoll::OnTriggerAttackHit() {
  SetEnabledColliderAll(true);
  SetEnabledBodyAll(true);
  SetMotionAt(hip.Get(), JointMotion::Locked);
  SetAngularMotionAt(hip.Get(), JointMotion::Locked);
  // Has to follow the calls that enable everything, or they would switch these back on. The hip
  // and legs stay kinematic, so the body keeps standing while the upper part reacts.
  for (ConfigurableJoint* j :
       {hip.Get(), LeftUpLeg.Get(), LeftLeg.Get(), RightUpLeg.Get(), RightLeg.Get()})
    SetEnabledJoint(j, false);
}

void RagDoll::Release(float spring) {
  SetEnabledColliderAll(true);
  SetEnabledBodyAll(true);
  SetPositionSpringAll(spring);
  // Comes after SetPositionSpringAll, which would otherwise overwrite the limp hip and forearms.
  for (ConfigurableJoint* j : {hip.Get(), LeftForeArm.Get(), RightForeArm.Get()})
    SetPositionSpringAt(j, kSpringLimp);
  // With the hip free in both ways, the whole body can travel and turn instead of hanging from a
  // fixed point.
  SetMotionAt(hip.Get(), JointMotion::Free);
  SetAngularMotionAt(hip.Get(), JointMotion::Free);
}

void RagDoll::OnTriggerAttackComplete() { Release(kSpringComplete); }

void RagDoll::OnTriggerTrap() { Release(kSpringLimp); }

void RagDoll::AddForce(const HitAttack& hitAttack) {
  ConfigurableJoint* aim = nullptr;
  switch (hitAttack.forceAttackMode) {
    case ForceAttackMode::Complete:
      // The mode is switched before the push, since a kinematic body does not respond to forces.
      OnTriggerAttackComplete();
      aim = hip.Get();
      break;
    case ForceAttackMode::Midle:
      OnTriggerAttackHit();
      aim = midle.Get();
      break;
    case ForceAttackMode::Head:
      OnTriggerAttackHit();
      aim = head.Get();
      break;
    case ForceAttackMode::Hip:
    default:
      // Hip and unknown values change no mode and push nothing.
      return;
  }
  RigidBody* body = aim ? aim->Body() : nullptr;
  if (!body) return;
  // A copy, so flipping z for this push leaves the hit record as content set it.
  engine::Vec3 force = hitAttack.force;
  if (engine::Random::Range(0, 2) == 0) force.z = -force.z;
  // VelocityChange ignores mass: a force of 3 along x adds 3 to the speed of a light or a heavy
  // body alike.
  body->AddForce(force, engine::ForceMode::VelocityChange);
}

void RagDoll::ResetConnectedAnchor() {
  // Collects the joints afresh, then moves only their connected anchors; motions and springs stay
  // as they are.
  GatherJoints();
  for (auto& j : configJoints)
    if (ConfigurableJoint* joint = j.Get()) PinWhereItStands(*joint);
}

}  // namespace game
