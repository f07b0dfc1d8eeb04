// Shapes and mass of a body: a compound of the node's boxes around their
// common centre of mass.
#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine::physics_internal {
namespace {

constexpr float kMinExtent = 1e-4f;
// Bullet's default margin eats into small boxes; keep it a fraction of the box.
constexpr float kMaxMargin = 0.04f;

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vec3 AtLeast(Vec3 v, float m) { return {std::max(v.x, m), std::max(v.y, m), std::max(v.z, m)}; }

}  // namespace

void PhysicsWorld::RebuildShape(BodyRecord& r) {
  btCompoundShape& shape = *r.shape;
  while (shape.getNumChildShapes() > 0)
    shape.removeChildShapeByIndex(shape.getNumChildShapes() - 1);
  r.children.clear();

  bool any = false;
  for (auto& e : r.colliders) {
    e.size = e.collider->size;
    e.center = e.collider->center;
    e.child = -1;
    any |= e.enabled;
  }
  // One box (the usual bone or floor) is the body's shape itself: its centre
  // is the centre of mass, and Bullet's box-box path is the fast one.
  btCollisionShape* use = &shape;
  if (r.colliders.size() == 1) {
    ColliderEntry& e = r.colliders.front();
    e.child = 0;
    r.children.push_back(e.enabled ? e.collider : nullptr);
    use = e.box.get();
  } else if (r.colliders.empty()) {
    if (!r.placeholder) r.placeholder = std::make_unique<btSphereShape>(0.05f);
    r.children.push_back(nullptr);
    use = r.placeholder.get();
  } else {
    // With every box off the body keeps them all (it collides with nothing
    // then): mass and bounds stay the same whichever boxes are on.
    btTransform identity = btTransform::getIdentity();
    for (auto& e : r.colliders)
      if (e.enabled || !any) {
        e.child = shape.getNumChildShapes();
        shape.addChildShape(identity, e.box.get());
        r.children.push_back(e.enabled ? e.collider : nullptr);
      }
  }
  if (r.body->getCollisionShape() != use) r.body->setCollisionShape(use);
  r.shapeDirty = false;
  ApplyScale(r);
}

void PhysicsWorld::ApplyScale(BodyRecord& r) {
  const Vec3 s = r.scale;
  // Centre of mass: the boxes' centres weighted by their volume.
  float volume = 0;
  Vec3 weighted;
  for (const auto& e : r.colliders) {
    Vec3 ext = AtLeast(Abs(Vec3::Scale(e.size, s)), kMinExtent);
    float v = ext.x * ext.y * ext.z;
    weighted += e.center * v;
    volume += v;
  }
  r.com = volume > 0 ? weighted / volume : Vec3{};

  btCompoundShape& shape = *r.shape;
  btVector3 inertia(0, 0, 0);
  for (const auto& e : r.colliders) {
    Vec3 ext = AtLeast(Abs(Vec3::Scale(e.size, s)), kMinExtent);
    Vec3 h = ext * 0.5f;
    float margin = std::min(kMaxMargin, 0.2f * std::min({h.x, h.y, h.z}));
    e.box->setMargin(margin);
    e.box->setImplicitShapeDimensions(ToBt(h) - btVector3(margin, margin, margin));
    Vec3 d = Vec3::Scale(s, e.center - r.com);
    if (e.child >= 0 && r.colliders.size() > 1) {
      btTransform t = btTransform::getIdentity();
      t.setOrigin(ToBt(d));
      shape.updateChildTransform(e.child, t, false);
    }
    // Box inertia per unit of mass, moved to the common centre.
    float w = (ext.x * ext.y * ext.z) / volume;
    inertia += btVector3(w / 12 * (ext.y * ext.y + ext.z * ext.z) + w * (d.y * d.y + d.z * d.z),
                         w / 12 * (ext.x * ext.x + ext.z * ext.z) + w * (d.x * d.x + d.z * d.z),
                         w / 12 * (ext.x * ext.x + ext.y * ext.y) + w * (d.x * d.x + d.y * d.y));
  }
  if (r.colliders.empty()) inertia = btVector3(1, 1, 1) / 6;  // a unit cube
  const float minInertia = 1e-6f;
  r.unitInertia = btVector3(std::max(inertia.x(), minInertia), std::max(inertia.y(), minInertia),
                            std::max(inertia.z(), minInertia));
  if (r.colliders.size() > 1) shape.recalculateLocalAabb();
}

void PhysicsWorld::ApplyMassProps(BodyRecord& r) {
  // Content or code may hand over NaN, zero, negative or infinite masses;
  // any of them would turn the body's pose into NaN.
  const float m = std::isnan(r.mass) ? 1.0f : std::clamp(r.mass, 1e-4f, 1e30f);
  r.body->setMassProps(m, r.unitInertia * m);
  r.body->updateInertiaTensor();
}

}  // namespace engine::physics_internal
