// Configurable joints on btGeneric6DofSpring2Constraint: body A is the
// connected body (or the world), body B the joint's own body.
#include <algorithm>
#include <cmath>

#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/PhysicsWorld.h"
#include "engine/scene/SceneNode.h"

namespace engine::physics_internal {
namespace {

constexpr float kFreeLo = 1, kFreeHi = -1;  // lo > hi frees an axis
constexpr float kMaxSwing = 89.9f;          // the middle Euler axis stops short of 90

// A null record, a body outside the world and a Static one all fail here. A node whose rigid body
// is switched off but whose boxes stay on counts as Static, so its joint waits until the rigid
// body is enabled again.
bool Simulated(const BodyRecord* r) {
  return r && r->inWorld && (r->mode == BodyMode::Kinematic || r->mode == BodyMode::Dynamic);
}

// Bullet measures the rotation of B in A's frame as Rz(-c) Ry(-b) Rx(-a) and
// reports (a, b, c); these are the angles it would report for `q`.
void BulletAngles(Quat q, float out[3]) {
  // The matrix terms below hold only for a unit quaternion. Only the entries the three angles need
  // are computed. A quarter turn about x gives m21 = 1 and m22 = 0, so out[0] is -90 degrees: the
  // sign is the reverse of ours. The clamp keeps rounding just past 1 from making asin return NaN.
  q = q.Normalized();
  const float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  const float m10 = 2 * (q.x * q.y + q.w * q.z);
  const float m20 = 2 * (q.x * q.z - q.w * q.y);
  const float m21 = 2 * (q.y * q.z + q.w * q.x);
  const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  out[0] = -std::atan2(m21, m22);
  out[1] = -std::asin(std::clamp(-m20, -1.0f, 1.0f));
  out[2] = -std::atan2(m10, m00);
}

float WrapPi(float a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

}  // namespace

// Only registers the joint: the constraint is built by SyncJoints once the joint is enabled and
// its bodies are ready. m_joints owns the record, the joint keeps a plain pointer to it, and index
// must match its slot for RemoveJoint to work.
void PhysicsWorld::AddJoint(ConfigurableJoint& j) {
  if (j.m_record) return;
  auto rec = std::make_unique<JointRecord>();
  rec->joint = &j;
  rec->index = m_joints.size();
  j.m_record = rec.get();
  m_joints.push_back(std::move(rec));
}

void PhysicsWorld::RemoveJoint(ConfigurableJoint& j) {
  JointRecord* rec = j.m_record;
  if (!rec) return;
  // The bodies' joint lists hold plain pointers to this record, so it must be unlinked before it
  // is freed.
  DestroyConstraint(*rec);
  j.m_record = nullptr;
  std::size_t i = rec->index;
  // The last record fills the gap and takes over its index: removing slot 1 of 4 moves record 3
  // into slot 1. The order of m_joints is therefore not stable.
  if (i + 1 != m_joints.size()) {
    std::swap(m_joints[i], m_joints.back());
    m_joints[i]->index = i;
  }
  m_joints.pop_back();
}

void PhysicsWorld::SetJointEnabled(ConfigurableJoint& j, bool enabled) {
  JointRecord* rec = j.m_record;
  if (!rec) return;
  rec->enabled = enabled;
  if (enabled) {
    // The pose at the next build becomes the new zero angle, whatever it was before the joint was
    // switched off.
    rec->rebuild = rec->captureRest = rec->drivesDirty = true;
  } else {
    DetachJoint(*rec);
  }
}

// Takes the constraint out of Bullet but keeps the object and its links to the bodies, so that
// BuildJoint can reuse it. Leaving rebuild set and idle cleared makes the next SyncJoint of an
// enabled joint try again.
void PhysicsWorld::DetachJoint(JointRecord& j) {
  if (j.inWorld) {
    m_dynamics->removeConstraint(j.constraint.get());
    j.inWorld = false;
  }
  j.rebuild = true;
  j.idle = false;
}

void PhysicsWorld::DestroyConstraint(JointRecord& j) {
  DetachJoint(j);
  // DropRecordIfEmpty loops until the body's list is empty, so it relies on these erasures to
  // finish.
  if (j.own) std::erase(j.own->joints, &j);
  if (j.connected) std::erase(j.connected->joints, &j);
  j.own = j.connected = nullptr;
  j.constraint.reset();
}

void PhysicsWorld::MarkJoints(BodyRecord& r, bool becameDynamic) {
  for (JointRecord* j : r.joints) {
    j->rebuild = true;
    j->idle = false;
    // Only the joint's own body turning dynamic takes a new rest pose; a change of the connected
    // body keeps the old one.
    if (becameDynamic && j->own == &r) j->captureRest = true;
  }
  // A joint that has no constraint yet is missing from r.joints and can only be found through its
  // node.
  MarkJointsOnNode(*r.node);
}

void PhysicsWorld::MarkJointsOnNode(SceneNode& node) {
  for (std::size_t i = 0; i < node.ComponentCount(); ++i)
    if (auto* j = dynamic_cast<ConfigurableJoint*>(node.Component(i)); j && j->m_record) {
      j->m_record->rebuild = true;
      j->m_record->idle = false;
    }
}

void PhysicsWorld::SyncJoints() {
  for (std::size_t i = 0; i < m_joints.size(); ++i)
    if (m_joints[i]->enabled) SyncJoint(*m_joints[i]);
}

bool PhysicsWorld::PollJointSettings(JointRecord& j) {
  const ConfigurableJoint& c = *j.joint;
  const JointMotion motion[6] = {c.xMotion,        c.yMotion,        c.zMotion,
                                 c.angularXMotion, c.angularYMotion, c.angularZMotion};
  const float limits[5] = {c.linearLimit, c.lowAngularXLimit, c.highAngularXLimit, c.angularYLimit,
                           c.angularZLimit};
  // The component's fields can change without a call, so they are compared with the copies taken
  // at the last change. These settings shape the frames, the limits or the way the constraint is
  // added, hence a full rebuild.
  bool changed =
      !std::equal(motion, motion + 6, j.motion) || !std::equal(limits, limits + 5, j.limits) ||
      c.anchor != j.anchor || c.connectedAnchor != j.connectedAnchor ||
      c.autoConfigureConnectedAnchor != j.autoConfigure || c.enableCollision != j.enableCollision;
  if (!changed) return false;
  std::copy(motion, motion + 6, j.motion);
  std::copy(limits, limits + 5, j.limits);
  j.anchor = c.anchor;
  j.connectedAnchor = c.connectedAnchor;
  j.autoConfigure = c.autoConfigureConnectedAnchor;
  j.enableCollision = c.enableCollision;
  return true;
}

void PhysicsWorld::SyncJoint(JointRecord& j) {
  ConfigurableJoint& c = *j.joint;
  RigidBody* connected = c.connectedBody.Get();
  if (connected != j.connectedRigid) {
    j.connectedRigid = connected;
    j.rebuild = j.captureRest = true;
    j.idle = false;
  }
  if (PollJointSettings(j)) {
    j.rebuild = true;
    j.idle = false;
  }
  const Quat& t = c.targetRotation;
  // Drives and target can be changed on a live constraint, so they only set drivesDirty and leave
  // the frames and rest pose alone.
  if (!(c.angularXDrive == j.driveX) || !(c.angularYZDrive == j.driveYZ) || t.x != j.target.x ||
      t.y != j.target.y || t.z != j.target.z || t.w != j.target.w) {
    j.driveX = c.angularXDrive;
    j.driveYZ = c.angularYZDrive;
    j.target = c.targetRotation;
    j.drivesDirty = true;
  }
  // BuildJoint applies the drives itself. An idle joint keeps rebuild set but is skipped here
  // until something clears idle.
  if (j.rebuild && !j.idle)
    BuildJoint(j);
  else if (j.drivesDirty && j.constraint)
    ApplyDrives(j);
  // Repeated each step, before Bullet solves, because the cap depends on the present angle.
  if (j.inWorld && j.forceLimited) LimitDriveForces(j);
}

void PhysicsWorld::BuildJoint(JointRecord& j) {
  ConfigurableJoint& c = *j.joint;
  RigidBody* ownRigid = c.Node()->GetComponent<RigidBody>();
  BodyRecord* own = ownRigid && ownRigid->m_record && ownRigid->m_record->rigid == ownRigid
                        ? ownRigid->m_record
                        : nullptr;
  BodyRecord* conn = nullptr;
  bool ready = Simulated(own);
  if (j.connectedRigid) {
    BodyRecord* r = j.connectedRigid->m_record;
    conn = r && r->rigid == j.connectedRigid ? r : nullptr;
    // A joint connected to its own body never becomes ready.
    ready = ready && Simulated(conn) && conn != own;
  }
  // A Bullet constraint is bound to its bodies for life, so other bodies need a new object.
  if (j.constraint && (j.own != own || j.connected != conn)) DestroyConstraint(j);
  DetachJoint(j);
  if (!ready) return;  // a body is missing: tried again each step
  if (!j.constraint) {
    // Known to both bodies from now on, so that their changes reach it.
    const btTransform identity = btTransform::getIdentity();
    if (conn)
      j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*conn->body, *own->body,
                                                                      identity, identity);
    else
      j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*own->body, identity);
    j.own = own;
    j.connected = conn;
    own->joints.push_back(&j);
    if (conn) conn->joints.push_back(&j);
  }
  // Nothing dynamic to hold: wait until a body changes. The frames are taken
  // from the pose at that time.
  if (own->mode != BodyMode::Dynamic && !(conn && conn->mode == BodyMode::Dynamic)) {
    j.idle = true;
    return;
  }

  // The frames are read from the bodies: they must stand at their nodes.
  PlaceIfBehind(*own);
  if (conn) PlaceIfBehind(*conn);
  const SceneNode& nodeB = *own->node;
  const Quat rotB = nodeB.Rotation();
  if (j.captureRest) {
    // The joint's rotation as seen from the connected body: 50 degrees against 30 about the same
    // axis gives a rest of 20. It survives later rebuilds, so editing a limit on a bent joint does
    // not make the bend its new zero.
    j.rest = conn ? (conn->node->Rotation().Inverse() * rotB).Normalized() : rotB;
    j.captureRest = false;
  }
  const Vec3 pivot = nodeB.TransformPoint(c.anchor);
  Vec3 pivotA;
  if (c.autoConfigureConnectedAnchor) {
    pivotA = pivot;
    c.connectedAnchor = conn ? conn->node->InverseTransformPoint(pivot) : pivot;
    // Copied at once, or PollJointSettings would take our own write for a change and rebuild the
    // joint at the next step.
    j.connectedAnchor = c.connectedAnchor;
  } else {
    pivotA = conn ? conn->node->TransformPoint(c.connectedAnchor) : c.connectedAnchor;
  }

  // Frames meet when the bones are at rest: A's frame is the rest rotation
  // seen from the connected body.
  const btTransform& bodyB = own->body->getCenterOfMassTransform();
  // Bullet's body origin is the centre of mass, not the node. With an unrotated node at the
  // origin, its centre of mass at (0, 1, 0) and a zero anchor, the frame's origin is (0, -1, 0).
  btTransform frameB = bodyB.inverse() * MakeTransform(rotB, pivot);
  btTransform frameA;
  if (conn) {
    Quat rotA = conn->node->Rotation();
    frameA = conn->body->getCenterOfMassTransform().inverse() *
             MakeTransform((rotA * j.rest).Normalized(), pivotA);
  } else {
    frameA = MakeTransform(j.rest, pivotA);
  }

  j.constraint->setFrames(frameA, frameB);
  ApplyLimits(j);
  ApplyDrives(j);
  // Bullet's flag asks whether to disable collisions between the two bodies, hence the negation.
  m_dynamics->addConstraint(j.constraint.get(), !c.enableCollision);
  j.inWorld = true;
  j.rebuild = false;
  own->body->activate(true);
  if (conn) conn->body->activate(true);
}

void PhysicsWorld::ApplyLimits(JointRecord& j) {
  btGeneric6DofSpring2Constraint& k = *j.constraint;
  for (int i = 0; i < 3; ++i) {
    switch (j.motion[i]) {
      case JointMotion::Locked:
        k.setLimit(i, 0, 0);
        break;
      case JointMotion::Limited:
        k.setLimit(i, -j.limits[0], j.limits[0]);
        break;
      default:
        k.setLimit(i, kFreeLo, kFreeHi);
        break;
    }
  }
  // Angular limits in degrees, our sign: Bullet's angles run the other way.
  const float lo[3] = {j.limits[1], -std::min(j.limits[3], kMaxSwing), -j.limits[4]};
  // A Y limit of 120 degrees is cut to 89.9 on both sides; X has separate low and high limits, and
  // Z is symmetric.
  const float hi[3] = {j.limits[2], std::min(j.limits[3], kMaxSwing), j.limits[4]};
  for (int i = 0; i < 3; ++i) {
    switch (j.motion[3 + i]) {
      case JointMotion::Locked:
        k.setLimit(3 + i, 0, 0);
        break;
      case JointMotion::Limited:
        // Negates and swaps the two ends: -20 to 70 degrees in our sign becomes -70 to 20 in
        // Bullet's.
        k.setLimitReversed(3 + i, lo[i] * kDeg2Rad, hi[i] * kDeg2Rad);
        break;
      default:
        k.setLimit(3 + i, kFreeLo, kFreeHi);
        break;
    }
  }
}

void PhysicsWorld::ApplyDrives(JointRecord& j) {
  btGeneric6DofSpring2Constraint& k = *j.constraint;
  BulletAngles(j.target, j.equilibrium);
  j.forceLimited = false;
  for (int i = 0; i < 3; ++i) {
    const JointDrive& d = i == 0 ? j.driveX : j.driveYZ;
    const int axis = 3 + i;
    // A damper alone is enough to switch the drive on; it then slows the axis without pulling it
    // to the target.
    const bool on =
        j.motion[axis] != JointMotion::Locked && (d.positionSpring > 0 || d.positionDamper > 0);
    k.enableSpring(axis, on);
    if (!on) continue;
    k.setStiffness(axis, std::max(0.0f, d.positionSpring));
    k.setDamping(axis, std::max(0.0f, d.positionDamper));
    k.setEquilibriumPoint(axis, j.equilibrium[i]);
    // Lets SyncJoint skip the work of each step for drives that are in effect uncapped.
    if (d.maximumForce < 1e30f && d.positionSpring > 0) j.forceLimited = true;
  }
  j.drivesDirty = false;
}

void PhysicsWorld::LimitDriveForces(JointRecord& j) {
  // Bullet's spring has no force cap: lower the stiffness so that the pull at
  // the present angle stays within the drive's maximum.
  btGeneric6DofSpring2Constraint& k = *j.constraint;
  for (int i = 0; i < 3; ++i) {
    const JointDrive& d = i == 0 ? j.driveX : j.driveYZ;
    const int axis = 3 + i;
    if (j.motion[axis] == JointMotion::Locked || d.positionSpring <= 0) continue;
    // Wrapped so that the error is the short way round: 350 degrees counts as 10.
    float error = std::fabs(WrapPi(k.getAngle(i) - j.equilibrium[i]));
    float spring = d.positionSpring;
    // No force at all allowed: no pull (and no 0 / 0 at the rest angle).
    if (!(d.maximumForce > 0))
      spring = 0;
    else if (spring * error > d.maximumForce)
      spring = d.maximumForce / error;
    // With a spring of 100, an error of 0.5 and a maximum of 20, the pull of 50 is too strong, so
    // the stiffness drops to 40. Starting from the drive's own spring each time restores full
    // stiffness once the error shrinks. Damping is not capped.
    k.setStiffness(axis, spring);
  }
}

}  // namespace engine::physics_internal
