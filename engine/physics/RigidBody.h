#pragma once
// A simulated body on its node, shaped by the BoxColliders of the same node
// (its centre of mass is their centre). Dynamic bodies drive their node after
// each physics step; kinematic ones follow their node (animation moves them)
// and push dynamic bodies out of the way.
//
// The public fields may be written directly (content does): the change takes
// effect at the next physics step or ray cast, or at once through the setters
// and the velocity and force calls.
#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"

namespace engine {

namespace physics_internal {
struct BodyRecord;
class PhysicsWorld;
}  // namespace physics_internal

enum class ForceMode {
  Force,           // continuous, mass-dependent; acts during the next step
  Acceleration,    // continuous, ignores mass
  Impulse,         // instant, mass-dependent
  VelocityChange,  // instant, ignores mass
};

class RigidBody : public Behaviour {
  BX_BEHAVIOUR(RigidBody)
 public:
  float mass = 1;
  float drag = 0;  // linear damping per second
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;

  void SetKinematic(bool kinematic);
  void SetUseGravity(bool on);
  void SetMass(float m);

  // World space; angular velocity in radians per second. A kinematic body
  // reads zero and ignores writes.
  Vec3 Velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(Vec3 w);
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

  Vec3 WorldCenterOfMass() const;
  bool IsSleeping() const;
  void WakeUp();
  // Whether the body takes part in the simulation (enabled, node active).
  bool InSimulation() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class physics_internal::PhysicsWorld;
  physics_internal::BodyRecord* m_record = nullptr;
};

}  // namespace engine
