#include "engine/physics/internal/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/BulletMemory.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"

namespace engine::physics_internal {
namespace {

// Pairs need one dynamic body, and layers that touch.
class LayerFilter : public btOverlapFilterCallback {
 public:
  explicit LayerFilter(const PhysicsWorld& world) : m_world(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
      return false;
    auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    if (oa->isStaticOrKinematicObject() && ob->isStaticOrKinematicObject()) return false;
    auto* ra = static_cast<const BodyRecord*>(oa->getUserPointer());
    auto* rb = static_cast<const BodyRecord*>(ob->getUserPointer());
    if (!ra || !rb) return true;
    return (m_world.LayerMaskFor(ra->layer) >> (rb->layer & 31)) & 1u;
  }

 private:
  const PhysicsWorld& m_world;
};

// Bullet damping is the share of velocity lost per second; drag is a rate.
float DragToDamping(float drag) { return drag > 0 ? 1.0f - std::exp(-drag) : 0.0f; }

// A body slower than this for half a second sleeps (Bullet's own: 0.8 m/s and
// 1 rad/s for two seconds, which freezes a slow swing and keeps a ragdoll
// that lies twitching awake for good).
constexpr btScalar kSleepAfterSeconds = 0.5f;
constexpr btScalar kSleepLinear = 0.2f, kSleepAngular = 0.3f;

int NodeDepth(const SceneNode* n) {
  int d = 0;
  for (const SceneNode* p = n->Parent(); p; p = p->Parent()) ++d;
  return d;
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : m_world(world) {
  UsePooledBulletMemory();
  m_config = std::make_unique<btDefaultCollisionConfiguration>();
  m_dispatcher = std::make_unique<btCollisionDispatcher>(m_config.get());
  m_broadphase = std::make_unique<btDbvtBroadphase>();
  m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  m_dynamics = std::make_unique<btDiscreteDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(),
                                                         m_solver.get(), m_config.get());
  m_filter = std::make_unique<LayerFilter>(*this);
  m_dynamics->getPairCache()->setOverlapFilterCallback(m_filter.get());
  m_dynamics->setGravity(ToBt(m_gravity));
  // Static colliders get their bounds updated when they move (PlaceBodyAtNode).
  m_dynamics->setForceUpdateAllAabbs(false);
  // A ragdoll lying on a floor then costs nothing until something touches it.
  gDeactivationTime = kSleepAfterSeconds;
  std::fill(std::begin(m_layerMatrix), std::end(m_layerMatrix), 0xffffffffu);
}

PhysicsWorld::~PhysicsWorld() {
  // Behaviours normally unregister first; whatever is left goes now, joints
  // before the bodies they hold.
  for (auto& j : m_joints) {
    DestroyConstraint(*j);
    if (j->joint) j->joint->m_record = nullptr;
  }
  m_joints.clear();
  for (auto& r : m_bodies) {
    if (r->inWorld) m_dynamics->removeRigidBody(r->body.get());
    if (r->rigid) r->rigid->m_record = nullptr;
    for (auto& e : r->colliders) e.collider->m_record = nullptr;
  }
  m_bodies.clear();
}

// ---- records -------------------------------------------------------------------

BodyRecord* PhysicsWorld::RecordFor(SceneNode& node) const {
  for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
    Behaviour* b = node.Component(i);
    if (auto* c = dynamic_cast<BoxCollider*>(b); c && c->m_record) return c->m_record;
    if (auto* rb = dynamic_cast<RigidBody*>(b); rb && rb->m_record) return rb->m_record;
  }
  return nullptr;
}

BodyRecord& PhysicsWorld::EnsureRecord(SceneNode& node) {
  if (BodyRecord* r = RecordFor(node)) return *r;
  auto rec = std::make_unique<BodyRecord>();
  BodyRecord& r = *rec;
  r.node = &node;
  r.index = m_bodies.size();
  r.shape = std::make_unique<btCompoundShape>(false);
  btRigidBody::btRigidBodyConstructionInfo info(0, &r.motion, r.shape.get());
  r.body = std::make_unique<btRigidBody>(info);
  r.body->setUserPointer(&r);
  m_bodies.push_back(std::move(rec));
  return r;
}

void PhysicsWorld::DropRecordIfEmpty(BodyRecord& r) {
  if (r.rigid || !r.colliders.empty()) return;
  if (r.inWorld) Leave(r);
  // Joints holding this body let go of it and wait.
  while (!r.joints.empty()) DestroyConstraint(*r.joints.back());
  std::size_t i = r.index;
  if (i + 1 != m_bodies.size()) {
    std::swap(m_bodies[i], m_bodies.back());
    m_bodies[i]->index = i;
  }
  m_writeOrderDirty = true;
  m_bodies.pop_back();
}

void PhysicsWorld::AddCollider(BoxCollider& c) {
  if (c.m_record) return;
  BodyRecord& r = EnsureRecord(*c.Node());
  ColliderEntry e;
  e.collider = &c;
  e.box = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
  r.colliders.push_back(std::move(e));
  c.m_record = &r;
  r.shapeDirty = true;
}

void PhysicsWorld::RemoveCollider(BoxCollider& c) {
  BodyRecord* r = c.m_record;
  if (!r) return;
  // The compound still points at the box: take it out before freeing it.
  if (r->inWorld) Leave(*r);
  for (auto& e : r->colliders)
    if (e.collider == &c) r->shape->removeChildShape(e.box.get());
  r->body->setCollisionShape(r->shape.get());
  std::erase_if(r->colliders, [&](const ColliderEntry& e) { return e.collider == &c; });
  c.m_record = nullptr;
  r->shapeDirty = true;
  if (r->rigid || !r->colliders.empty())
    SyncBody(*r);
  else
    DropRecordIfEmpty(*r);
}

void PhysicsWorld::SetColliderEnabled(BoxCollider& c, bool enabled) {
  BodyRecord* r = c.m_record;
  if (!r) return;
  for (auto& e : r->colliders)
    if (e.collider == &c && e.enabled != enabled) {
      e.enabled = enabled;
      r->shapeDirty = true;
    }
  // A body out of the simulation enters at the next sync (every step and query starts with
  // one), where its node then stands: a spawned object is woken at its pool's place and moved
  // to its own only after, and a level's worth of them entering at one point would meet each
  // other there. One in the simulation takes the change now.
  if (!r->inWorld) return;
  SyncBody(*r);
}

void PhysicsWorld::AddRigidBody(RigidBody& rb) {
  if (rb.m_record) return;
  BodyRecord& r = EnsureRecord(*rb.Node());
  if (r.rigid && r.rigid != &rb) return;  // one rigid body per node; extras are ignored
  r.rigid = &rb;
  r.rigidEnabled = false;
  rb.m_record = &r;
  r.shapeDirty = true;
}

void PhysicsWorld::RemoveRigidBody(RigidBody& rb) {
  BodyRecord* r = rb.m_record;
  if (!r) return;
  rb.m_record = nullptr;
  if (r->rigid != &rb) return;
  r->rigid = nullptr;
  r->rigidEnabled = false;
  if (!r->colliders.empty())
    SyncBody(*r);
  else
    DropRecordIfEmpty(*r);
}

void PhysicsWorld::SetRigidBodyEnabled(RigidBody& rb, bool enabled) {
  BodyRecord* r = rb.m_record;
  if (!r || r->rigid != &rb) return;
  r->rigidEnabled = enabled;
  // As with colliders: a body out of the simulation enters where its node stands at the next sync.
  if (r->inWorld) SyncBody(*r);
  MarkJointsOnNode(*r->node);
}

void PhysicsWorld::ForgetNode(SceneNode& node) {
  for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
    Behaviour* b = node.Component(i);
    if (auto* j = dynamic_cast<ConfigurableJoint*>(b)) RemoveJoint(*j);
  }
  for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
    Behaviour* b = node.Component(i);
    if (auto* c = dynamic_cast<BoxCollider*>(b)) RemoveCollider(*c);
    if (auto* rb = dynamic_cast<RigidBody*>(b)) RemoveRigidBody(*rb);
  }
}

// ---- bodies -----------------------------------------------------------------------

BodyMode PhysicsWorld::WantedMode(const BodyRecord& r) const {
  if (r.rigid && r.rigidEnabled)
    return r.rigid->isKinematic ? BodyMode::Kinematic : BodyMode::Dynamic;
  for (const auto& e : r.colliders)
    if (e.enabled) return BodyMode::Static;
  return BodyMode::None;
}

void PhysicsWorld::SyncBody(BodyRecord& r) {
  SceneNode& node = *r.node;
  for (auto& e : r.colliders)
    if (e.size != e.collider->size || e.center != e.collider->center) r.shapeDirty = true;

  const std::uint64_t version = node.TransformVersion();
  const bool moved = version != r.version;
  bool rescaled = false;
  if (moved) {
    // A NaN or infinite scale would make NaN of the centre of mass and the
    // bounds: such an axis keeps its unscaled size.
    Vec3 s = node.LossyScale();
    for (float* v : {&s.x, &s.y, &s.z})
      if (!std::isfinite(*v)) *v = 1;
    if (s != r.scale) {
      r.scale = s;
      rescaled = true;
    }
  }

  const BodyMode want = WantedMode(r);
  if (want == BodyMode::None) {
    if (r.inWorld) Leave(r);
    if (r.mode == BodyMode::Dynamic) m_writeOrderDirty = true;
    r.mode = BodyMode::None;
    return;
  }

  bool collides = false;
  for (const auto& e : r.colliders) collides |= e.enabled;
  const bool reenter = !r.inWorld || want != r.mode || node.Layer() != r.layer ||
                       collides != r.collides || r.shapeDirty;
  if (reenter && r.inWorld) Leave(r);
  if (r.shapeDirty)
    RebuildShape(r);
  else if (rescaled)
    ApplyScale(r);

  bool massChanged = rescaled;
  if (r.rigid) {
    const RigidBody& rb = *r.rigid;
    if (rb.mass != r.mass) {
      r.mass = rb.mass;
      massChanged = true;
    }
    if (rb.drag != r.drag || rb.angularDrag != r.angularDrag) {
      r.drag = rb.drag;
      r.angularDrag = rb.angularDrag;
      r.body->setDamping(DragToDamping(r.drag), DragToDamping(r.angularDrag));
    }
  }

  if (reenter) {
    const bool becameDynamic = want == BodyMode::Dynamic && r.mode != BodyMode::Dynamic;
    if (want == BodyMode::Dynamic || r.mode == BodyMode::Dynamic) m_writeOrderDirty = true;
    r.mode = want;
    r.layer = node.Layer();
    r.collides = collides;
    Enter(r);
    if (becameDynamic) {
      r.body->setLinearVelocity(btVector3(0, 0, 0));
      r.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    MarkJoints(r, becameDynamic);
  } else {
    if (r.mode == BodyMode::Dynamic) {
      if (massChanged) ApplyMassProps(r);
      const bool gravity = r.rigid->useGravity;
      if (gravity != r.useGravity) {
        r.useGravity = gravity;
        int flags = r.body->getFlags();
        r.body->setFlags(gravity ? (flags & ~BT_DISABLE_WORLD_GRAVITY)
                                 : (flags | BT_DISABLE_WORLD_GRAVITY));
        r.body->setGravity(gravity ? ToBt(m_gravity) : btVector3(0, 0, 0));
        r.body->activate(true);
      }
    }
    if (rescaled) MarkJoints(r, false);
    // A dynamic bone hanging by a joint from a kinematic parent bone is taken
    // along by the joint; following its node as well would move it twice.
    const Quat q = node.LocalRotation();
    const bool ownMove = node.LocalPosition() != r.localPosition || q.x != r.localRotation.x ||
                         q.y != r.localRotation.y || q.z != r.localRotation.z ||
                         q.w != r.localRotation.w;
    if (rescaled || (moved && (r.mode != BodyMode::Dynamic || ownMove || !CarriedByJoint(r)))) {
      // Animated bones of a rig whose ragdoll is off are the most of these:
      // placing them every step would only feed the broadphase.
      if (r.mode == BodyMode::Kinematic && !r.collides && !HoldsJointInWorld(r))
        r.placeBehind = true;
      else
        PlaceBodyAtNode(r);
    } else if (r.placeBehind && (r.collides || HoldsJointInWorld(r))) {
      PlaceIfBehind(r);
    }
  }
  Agree(r);
}

void PhysicsWorld::Agree(BodyRecord& r) {
  r.version = r.node->TransformVersion();
  r.localPosition = r.node->LocalPosition();
  r.localRotation = r.node->LocalRotation();
}

bool PhysicsWorld::HoldsJointInWorld(const BodyRecord& r) {
  for (const JointRecord* j : r.joints)
    if (j->inWorld) return true;
  return false;
}

// Catches up with the node at once, as if the body had always been there (no
// velocity from the jump).
void PhysicsWorld::PlaceIfBehind(BodyRecord& r) {
  if (!r.placeBehind) return;
  r.placeBehind = false;
  if (!r.inWorld) return;
  PlaceBodyAtNode(r);
  r.body->setInterpolationWorldTransform(r.body->getWorldTransform());
}

bool PhysicsWorld::CarriedByJoint(const BodyRecord& r) const {
  for (const JointRecord* j : r.joints)
    if (j->own == &r && j->inWorld && j->connected && j->connected->mode == BodyMode::Kinematic &&
        r.node->IsChildOf(j->connected->node))
      return true;
  return false;
}

void PhysicsWorld::PlaceBodyAtNode(BodyRecord& r) {
  r.placeBehind = false;
  const SceneNode& n = *r.node;
  btTransform t = MakeTransform(n.Rotation(), n.TransformPoint(r.com));
  if (!IsFinite(t)) return;
  if (r.mode == BodyMode::Static) WakeAround(*r.body);
  btRigidBody& b = *r.body;
  b.setWorldTransform(t);
  r.motion.setWorldTransform(t);
  // A kinematic body keeps its last-step pose here: Bullet takes its velocity
  // from the difference at the next step.
  if (r.mode != BodyMode::Kinematic) b.setInterpolationWorldTransform(t);
  if (r.mode == BodyMode::Dynamic) b.activate(true);
  // Bullet leaves a sleeping body where it is when the kinematic body it
  // hangs from moves on.
  if (r.mode == BodyMode::Kinematic)
    for (const JointRecord* j : r.joints)
      if (j->inWorld)
        if (BodyRecord* other = j->own == &r ? j->connected : j->own;
            other && other->mode == BodyMode::Dynamic && !other->body->isActive())
          other->body->activate(true);
  if (r.inWorld) m_dynamics->updateSingleAabb(&b);
  if (r.mode == BodyMode::Static) WakeAround(b);
}

void PhysicsWorld::Enter(BodyRecord& r) {
  btRigidBody& b = *r.body;
  int cflags = b.getCollisionFlags() &
               ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  int flags = b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
  switch (r.mode) {
    case BodyMode::Static:
      b.setMassProps(0, btVector3(0, 0, 0));
      cflags |= btCollisionObject::CF_STATIC_OBJECT;
      b.forceActivationState(ACTIVE_TAG);
      break;
    case BodyMode::Kinematic:
      b.setMassProps(0, btVector3(0, 0, 0));
      cflags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      b.forceActivationState(DISABLE_DEACTIVATION);
      b.setLinearVelocity(btVector3(0, 0, 0));
      b.setAngularVelocity(btVector3(0, 0, 0));
      break;
    case BodyMode::Dynamic:
      r.useGravity = r.rigid->useGravity;
      if (!r.useGravity) flags |= BT_DISABLE_WORLD_GRAVITY;
      b.forceActivationState(ACTIVE_TAG);
      b.setDeactivationTime(0);
      b.setSleepingThresholds(kSleepLinear, kSleepAngular);
      break;
    case BodyMode::None:
      return;
  }
  b.setCollisionFlags(cflags);
  b.setFlags(flags);
  if (r.mode == BodyMode::Dynamic) ApplyMassProps(r);
  b.updateInertiaTensor();
  b.clearForces();

  const SceneNode& n = *r.node;
  btTransform t = MakeTransform(n.Rotation(), n.TransformPoint(r.com));
  if (!IsFinite(t)) t = b.getWorldTransform();
  b.setWorldTransform(t);
  b.setInterpolationWorldTransform(t);
  r.motion.setWorldTransform(t);
  r.placeBehind = false;

  const int group = r.collides ? static_cast<int>(1u << (r.layer & 31)) : 0;
  const int mask = r.collides ? -1 : 0;
  m_dynamics->addRigidBody(&b, group, mask);
  if (r.mode == BodyMode::Dynamic && !r.useGravity) b.setGravity(btVector3(0, 0, 0));
  r.inWorld = true;
  if (r.mode == BodyMode::Static) WakeAround(b);
}

void PhysicsWorld::Leave(BodyRecord& r) {
  // Constraints go first: Bullet must never hold one whose body has left.
  for (JointRecord* j : r.joints) DetachJoint(*j);
  if (r.mode == BodyMode::Static) WakeAround(*r.body);
  m_dynamics->removeRigidBody(r.body.get());
  r.inWorld = false;
  if (r.mode == BodyMode::Dynamic) m_writeOrderDirty = true;
}

void PhysicsWorld::WakeAround(const btCollisionObject& obj) {
  // Bullet does not wake bodies resting on a static collider that moves or goes.
  // The broadphase's tree finds the bodies near it, so placing a whole level
  // costs each collider its neighbours, not every body there is.
  struct Wake : btBroadphaseAabbCallback {
    const btCollisionObject* self = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (!o || o == self || o->isActive()) return true;
      auto* r = static_cast<const BodyRecord*>(o->getUserPointer());
      if (r && r->mode == BodyMode::Dynamic && r->inWorld) o->activate(true);
      return true;
    }
  } wake;
  wake.self = &obj;
  btVector3 lo, hi;
  obj.getCollisionShape()->getAabb(obj.getWorldTransform(), lo, hi);
  m_broadphase->aabbTest(lo, hi, wake);
}

void PhysicsWorld::SyncBodies() {
  // Bodies kept for pooled objects lie switched off; only switching a part
  // on brings them back, and that syncs them itself.
  for (std::size_t i = 0; i < m_bodies.size(); ++i) {
    BodyRecord& r = *m_bodies[i];
    if (r.mode == BodyMode::None && !r.inWorld && WantedMode(r) == BodyMode::None) continue;
    SyncBody(r);
  }
}

btRigidBody* PhysicsWorld::SettledBody(const RigidBody& rb) {
  BodyRecord* r = rb.m_record;
  if (!r || r->rigid != &rb) return nullptr;
  SyncBody(*r);
  PlaceIfBehind(*r);
  return r->inWorld ? r->body.get() : nullptr;
}

void PhysicsWorld::SettleIfSimulated(const RigidBody& rb) {
  if (rb.m_record && rb.m_record->inWorld) SettledBody(rb);
}

btRigidBody* PhysicsWorld::DynamicBody(const RigidBody& rb) {
  btRigidBody* b = SettledBody(rb);
  return b && rb.m_record->mode == BodyMode::Dynamic ? b : nullptr;
}

Vec3 PhysicsWorld::CenterOfMass(const RigidBody& rb) const {
  const BodyRecord* r = rb.m_record;
  if (!r) return rb.Node()->Position();
  return r->node->TransformPoint(r->com);
}

void PhysicsWorld::SetGravity(Vec3 g) {
  m_gravity = g;
  m_dynamics->setGravity(ToBt(g));
  for (auto& r : m_bodies)
    if (r->mode == BodyMode::Dynamic && r->inWorld && r->useGravity) r->body->activate(true);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  if (collide) {
    m_layerMatrix[a] |= 1u << b;
    m_layerMatrix[b] |= 1u << a;
  } else {
    m_layerMatrix[a] &= ~(1u << b);
    m_layerMatrix[b] &= ~(1u << a);
  }
  // Existing pairs were filtered with the old matrix.
  for (auto& r : m_bodies)
    if (r->inWorld) m_dynamics->refreshBroadphaseProxy(r->body.get());
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (m_layerMatrix[a] >> b) & 1u;
}

std::size_t PhysicsWorld::BodiesInSimulation() const {
  const_cast<PhysicsWorld*>(this)->SyncBodies();  // bodies switched on count at once
  return static_cast<std::size_t>(m_dynamics->getNumCollisionObjects());
}

std::size_t PhysicsWorld::JointsInSimulation() const {
  return static_cast<std::size_t>(m_dynamics->getNumConstraints());
}

// ---- the step --------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
  SyncBodies();
  SyncJoints();
  m_dynamics->stepSimulation(dt, 0);
  WriteBack();
}

void PhysicsWorld::WriteBack() {
  if (m_writeOrderDirty) {
    m_writeOrder.clear();
    for (auto& r : m_bodies)
      if (r->mode == BodyMode::Dynamic && r->inWorld) m_writeOrder.push_back(r.get());
    m_writeOrderDirty = false;
  }
  // Parents before children: a parent's move carries its children along, and
  // each child then sets its own pose. Nodes may be re-parented at any time,
  // so the order is checked each step (cheap) and sorted when it broke.
  bool sorted = true;
  for (std::size_t i = 0; i < m_writeOrder.size(); ++i) {
    m_writeOrder[i]->depth = NodeDepth(m_writeOrder[i]->node);
    if (i > 0 && m_writeOrder[i]->depth < m_writeOrder[i - 1]->depth) sorted = false;
  }
  if (!sorted)
    std::sort(m_writeOrder.begin(), m_writeOrder.end(),
              [](const BodyRecord* a, const BodyRecord* b) { return a->depth < b->depth; });

  for (BodyRecord* r : m_writeOrder) {
    if (!r->body->isActive()) continue;
    const btTransform& t = r->body->getWorldTransform();
    Quat rot = FromBt(t.getRotation()).Normalized();
    Vec3 offset = rot * Vec3::Scale(r->scale, r->com);
    SceneNode& n = *r->node;
    n.SetRotation(rot);
    n.SetPosition(FromBt(t.getOrigin()) - offset);
  }
  for (BodyRecord* r : m_writeOrder) Agree(*r);
}

}  // namespace engine::physics_internal
