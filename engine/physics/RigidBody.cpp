/*
 * Carries a rigid body's calls to the Bullet body kept in its node's record. Velocity, force and
 * sleep calls share one lookup that first syncs changed fields and node moves, so a mass written
 * just before a force already counts. Without a dynamic body in the world, reads give zero or
 * false and writes are dropped, not kept for later. Awake must come first, as it makes the record
 * the other calls need.
 */
#include "engine/physics/RigidBody.h"

#include <cmath>

#include "engine/physics/internal/Access.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/scene/SceneNode.h"

namespace engine {

using physics_internal::FindWorldOf;
using physics_internal::FromBt;
using physics_internal::ToBt;

BX_REGISTER(RigidBody, Behaviour, BX_FIELD(mass), BX_FIELD(drag), BX_FIELD(angularDrag),
            BX_FIELD(useGravity), BX_FIELD(isKinematic));

namespace {
// A NaN or infinite velocity or force would poison the body (and every body
// jointed to it) for good: such values are ignored.
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The Bullet body with this behaviour's fields applied, when it is dynamic.
btRigidBody* Dynamic(const RigidBody& rb) {
  // More than a lookup: the sync can put an enabled body that is still waiting into the world, so
  // even reading a velocity may do so.
  auto* w = FindWorldOf(rb);
  return w ? w->DynamicBody(rb) : nullptr;
}
}  // namespace

void RigidBody::SetKinematic(bool kinematic) {
  isKinematic = kinematic;
  // A body not yet in the world only keeps the field and takes it up on entry, so a setter never
  // makes it enter early.
  if (auto* w = FindWorldOf(*this)) w->SettleIfSimulated(*this);
}

void RigidBody::SetUseGravity(bool on) {
  useGravity = on;
  if (auto* w = FindWorldOf(*this)) w->SettleIfSimulated(*this);
}

void RigidBody::SetMass(float m) {
  mass = m;
  if (auto* w = FindWorldOf(*this)) w->SettleIfSimulated(*this);
}

Vec3 RigidBody::Velocity() const {
  btRigidBody* b = Dynamic(*this);
  return b ? FromBt(b->getLinearVelocity()) : Vec3{};
}

void RigidBody::SetVelocity(Vec3 v) {
  if (!Finite(v)) return;
  if (btRigidBody* b = Dynamic(*this)) {
    b->setLinearVelocity(ToBt(v));
    // Bullet does not move a sleeping body, and setting its velocity does not wake it.
    b->activate(true);
  }
}

Vec3 RigidBody::AngularVelocity() const {
  btRigidBody* b = Dynamic(*this);
  return b ? FromBt(b->getAngularVelocity()) : Vec3{};
}

void RigidBody::SetAngularVelocity(Vec3 w) {
  if (!Finite(w)) return;
  if (btRigidBody* b = Dynamic(*this)) {
    b->setAngularVelocity(ToBt(w));
    b->activate(true);
  }
}

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
  if (!Finite(force)) return;
  btRigidBody* b = Dynamic(*this);
  if (!b) return;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet multiplies by the inverse mass again: at mass 4, an acceleration of 3 becomes a
      // force of 12. The inverse is not zero, since dynamic masses are clamped.
      b->applyCentralForce(f / b->getInvMass());
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      b->setLinearVelocity(b->getLinearVelocity() + f);
      break;
  }
  b->activate(true);
}

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
  if (!Finite(torque)) return;
  btRigidBody* b = Dynamic(*this);
  if (!b) return;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(t);
      break;
    case ForceMode::Acceleration:
      b->applyTorque(b->getInvInertiaTensorWorld().inverse() * t);
      break;
    case ForceMode::Impulse:
      b->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      b->setAngularVelocity(b->getAngularVelocity() + t);
      break;
  }
  b->activate(true);
}

Vec3 RigidBody::WorldCenterOfMass() const {
  auto* w = FindWorldOf(*this);
  return w ? w->CenterOfMass(*this) : Node()->Position();
}

bool RigidBody::IsSleeping() const {
  btRigidBody* b = Dynamic(*this);
  return b && !b->isActive();
}

void RigidBody::WakeUp() {
  if (btRigidBody* b = Dynamic(*this)) b->activate(true);
}

bool RigidBody::InSimulation() const {
  // Does not sync, so a body just enabled reads false until it enters.
  return m_record && m_record->rigid == this && m_record->rigidEnabled && m_record->inWorld;
}

void RigidBody::Awake() { physics_internal::WorldOf(*this).AddRigidBody(*this); }

void RigidBody::OnEnable() {
  if (auto* w = FindWorldOf(*this)) w->SetRigidBodyEnabled(*this, true);
}

void RigidBody::OnDisable() {
  if (auto* w = FindWorldOf(*this)) w->SetRigidBodyEnabled(*this, false);
}

void RigidBody::OnDestroy() {
  // Boxes left on the node carry on as a static collider.
  if (auto* w = FindWorldOf(*this)) w->RemoveRigidBody(*this);
}

}  // namespace engine
