#pragma once
// A joint between the rigid body on its own node and a connected body (or
// the world), free, limited or locked per axis, with spring drives that pull
// the rotation toward a target.
//
// Axes are the own node's local axes. `anchor` is a point in the own node's
// space; `connectedAnchor` one in the connected node's space (world space
// when there is no connected body). With autoConfigureConnectedAnchor on,
// the connected anchor is placed where the anchor stands whenever the joint
// is set up again: on enable, when motions, anchors, limits or the connected
// body change, when either body's shape or scale changes, and when either
// body becomes dynamic. So locking a joint's linear motion pins it where it
// stands now.
//
// Rotations are measured from the rest pose: the bones' relative rotation
// when the joint came into the world, taken again when the connected body
// changes or the own body becomes dynamic (physics then holds the pose the
// animation left). Drive targets and angular limits are relative to it.
//
// Fields may be written directly; the change takes effect at the next
// physics step or ray cast.
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"

namespace engine {

namespace physics_internal {
struct JointRecord;
class PhysicsWorld;
}  // namespace physics_internal

class RigidBody;

enum class JointMotion : std::int32_t { Locked = 0, Limited = 1, Free = 2 };

struct JointDrive {
  BX_RECORD(JointDrive)
  float positionSpring = 0;  // torque per radian
  float positionDamper = 0;  // torque per radian per second
  float maximumForce = 3.402823466e+38f;
  bool operator==(const JointDrive&) const = default;
};

class ConfigurableJoint : public Behaviour {
  BX_BEHAVIOUR(ConfigurableJoint)
 public:
  Ref<RigidBody> connectedBody;  // none: the world
  Vec3 anchor;
  Vec3 connectedAnchor;
  bool autoConfigureConnectedAnchor = true;
  bool enableCollision = false;  // between the two joined bodies

  JointMotion xMotion = JointMotion::Free;
  JointMotion yMotion = JointMotion::Free;
  JointMotion zMotion = JointMotion::Free;
  JointMotion angularXMotion = JointMotion::Free;
  JointMotion angularYMotion = JointMotion::Free;
  JointMotion angularZMotion = JointMotion::Free;

  // For Limited axes: a distance for the linear ones, degrees for the angular.
  float linearLimit = 0;
  float lowAngularXLimit = 0;
  float highAngularXLimit = 0;
  float angularYLimit = 0;  // at most 90
  float angularZLimit = 0;

  // Spring drives on the free or limited angular axes. Springs stiffer than a
  // 0.02 s step can follow are capped per bone (by its inertia) to stay stable.
  JointDrive angularXDrive;
  JointDrive angularYZDrive;
  Quat targetRotation;  // of the own bone relative to its rest pose, in joint axes

  void SetLinearMotion(JointMotion m) { xMotion = yMotion = zMotion = m; }
  void SetAngularMotion(JointMotion m) { angularXMotion = angularYMotion = angularZMotion = m; }
  // The rigid body on the joint's own node.
  RigidBody* Body() const;
  // Whether the constraint acts now (both bodies present and one of them dynamic).
  bool InSimulation() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class physics_internal::PhysicsWorld;
  physics_internal::JointRecord* m_record = nullptr;
};

}  // namespace engine
