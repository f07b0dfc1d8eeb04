// Ray casts by layer mask. Disabled colliders are never hit: a body whose
// boxes are all off has no collision group, and the compound holds only the
// enabled boxes otherwise.
#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine::physics_internal {
namespace {

// The layer filter for both queries: one shared bit between the proxy's group and the mask is
// enough. A proxy whose group is 0 fails for every mask.
bool MaskAccepts(const btBroadphaseProxy* proxy, std::uint32_t mask) {
  return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
}

// The collider index: a compound's child, or 0 for a body that is one box.
int ChildOf(const btCollisionWorld::LocalRayResult& r) {
  // Bullet fills the shape info for compounds, putting the child's index in m_triangleIndex.
  // Without that info the result is -1, which Refine and FillHit both reject.
  if (!r.m_collisionObject->getCollisionShape()->isCompound()) return 0;
  return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
}

// Bullet's convex cast stops up to a centimetre short on long rays: the
// box that it found is intersected exactly (slabs in the box's frame).
void Refine(const btCollisionObject& obj, int child, const btVector3& from, const btVector3& to,
            float& fraction, btVector3& normal) {
  // On each early return fraction and normal keep Bullet's values, so a failed refinement still
  // leaves a usable hit.
  const btCollisionShape* s = obj.getCollisionShape();
  btTransform t = obj.getWorldTransform();
  if (s->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(s);
    if (child < 0 || child >= compound->getNumChildShapes()) return;
    s = compound->getChildShape(child);
    t = t * compound->getChildTransform(child);
  }
  if (s->getShapeType() != BOX_SHAPE_PROXYTYPE) return;
  // The margin is included because Bullet stores box extents shrunk by it; without it the faces
  // would lie too deep.
  const btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
  const btTransform inv = t.inverse();
  const btVector3 o = inv * from;
  // The direction is left unnormalised, so slab parameters run from 0 at from to 1 at to and can
  // replace Bullet's fraction directly.
  const btVector3 d = inv.getBasis() * (to - from);
  float enter = 0, exit = 1;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: dividing would blow up, so the ray either misses the slab
    // altogether or is not limited by it.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -h[i] || o[i] > h[i]) return;
      continue;
    }
    float t0 = (-h[i] - o[i]) / d[i], t1 = (h[i] - o[i]) / d[i];
    // Assumes entry through the negative face; a ray travelling down the axis meets the positive
    // one first, hence the swap.
    float face = -1;
    if (t0 > t1) {
      std::swap(t0, t1);
      face = 1;
    }
    // The latest entry over the three slabs is where the ray meets the box. With half extent 1, o
    // = -5 and d = 10 on x, t0 is 0.4 and t1 is 0.6, so the fraction becomes 0.4 and the normal
    // -x.
    if (t0 > enter) {
      enter = t0;
      axis = i;
      sign = face;
    }
    exit = std::min(exit, t1);
    if (enter > exit) return;
  }
  if (axis < 0) return;  // started inside: keep Bullet's answer
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  fraction = enter;
  normal = t.getBasis() * n;
}

struct ClosestHit : btCollisionWorld::RayResultCallback {
  explicit ClosestHit(std::uint32_t mask) : mask(mask) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return MaskAccepts(proxy, mask); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // Overriding this method means the closest fraction has to be lowered here; returning it as
    // well lets Bullet skip anything farther.
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    child = ChildOf(r);
    normal = normalInWorld
                 ? r.m_hitNormalLocal
                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
  std::uint32_t mask;
  int child = -1;
  btVector3 normal{0, 0, 0};
};

struct AllHits : btCollisionWorld::RayResultCallback {
  AllHits(std::uint32_t mask, const PhysicsWorld& world, const Ray& ray, float length,
          const btVector3& from, const btVector3& to, std::vector<RaycastHit>& out)
      : mask(mask), world(world), ray(ray), length(length), from(from), to(to), out(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return MaskAccepts(proxy, mask); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    float fraction = r.m_hitFraction;
    Refine(*r.m_collisionObject, ChildOf(r), from, to, fraction, n);
    RaycastHit hit;
    world.FillHit(r.m_collisionObject, ChildOf(r), fraction, n, ray, length, hit);
    if (hit.collider) out.push_back(hit);
    m_collisionObject = r.m_collisionObject;
    // Stays at its initial 1 because nothing here lowers it, so a near hit does not cut off those
    // behind it.
    return m_closestHitFraction;  // keep looking
  }
  std::uint32_t mask;
  const PhysicsWorld& world;
  const Ray& ray;
  float length;
  btVector3 from, to;
  std::vector<RaycastHit>& out;
};

// Bullet loses the hit on very long rays (float precision at the far end);
// longer ones, an infinite one included, are cast this far.
constexpr float kMaxRayLength = 1e5f;

// Normalises the direction and clamps the length in place. Callers must use that clamped length
// from then on, since hit fractions are relative to it.
bool Usable(const Ray& ray, float& length, Vec3& dir) {
  dir = ray.direction.Normalized();
  // Written as a negation so that a NaN length is refused too. A unit vector has squared length 1,
  // so a result under 0.5 means the direction could not be normalised.
  if (!(length > 0) || dir.SqrLength() < 0.5f || !std::isfinite(dir.x) || !std::isfinite(dir.y) ||
      !std::isfinite(dir.z) || !std::isfinite(ray.origin.x) || !std::isfinite(ray.origin.y) ||
      !std::isfinite(ray.origin.z))
    return false;
  length = std::min(length, kMaxRayLength);
  return true;
}

}  // namespace

void PhysicsWorld::FillHit(const btCollisionObject* obj, int child, float fraction,
                           const btVector3& normal, const Ray& ray, float length,
                           RaycastHit& hit) const {
  const auto* r = static_cast<const BodyRecord*>(obj->getUserPointer());
  hit = RaycastHit{};
  // Leaves collider null, which both queries treat as no hit. This covers a body holding just its
  // placeholder sphere: children is empty, so child 0 is already out of range.
  if (!r || child < 0 || child >= static_cast<int>(r->children.size())) return;
  BoxCollider* c = r->children[static_cast<std::size_t>(child)];
  if (!c) return;
  Vec3 dir = ray.direction.Normalized();
  hit.collider = c;
  hit.node = r->node;
  // A body simulated as static reports no rigid body, even when its record has one.
  hit.rigidBody = r->mode == BodyMode::Static ? nullptr : r->rigid;
  // Needs the same length the cast used: fraction 0.4 of a 10 unit ray gives distance 4.
  hit.distance = fraction * length;
  hit.point = ray.origin + dir * hit.distance;
  hit.normal = FromBt(normal).Normalized();
}

bool PhysicsWorld::Raycast(const Ray& ray, float length, std::uint32_t mask, RaycastHit* out) {
  Vec3 dir;
  if (!Usable(ray, length, dir) || mask == 0) return false;
  // Must precede the cast, or it would test poses and shapes from before the latest node and field
  // changes.
  SyncBodies();
  btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * length);
  ClosestHit cb(mask);
  m_dynamics->rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  float fraction = cb.m_closestHitFraction;
  btVector3 normal = cb.normal;
  Refine(*cb.m_collisionObject, cb.child, from, to, fraction, normal);
  RaycastHit hit;
  FillHit(cb.m_collisionObject, cb.child, fraction, normal, ray, length, hit);
  if (!hit.collider) return false;
  if (out) *out = hit;
  return true;
}

std::size_t PhysicsWorld::RaycastAll(const Ray& ray, float length, std::uint32_t mask,
                                     std::vector<RaycastHit>& out) {
  // Cleared before the checks, so a refused ray leaves no old hits behind.
  out.clear();
  Vec3 dir;
  if (!Usable(ray, length, dir) || mask == 0) return 0;
  SyncBodies();
  btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * length);
  AllHits cb(mask, *this, ray, length, from, to, out);
  m_dynamics->rayTest(from, to, cb);
  // Bullet reports hits in no useful order. Sorting comes after refinement, as distances may have
  // shifted; hits at equal distance end up in unspecified order.
  std::sort(out.begin(), out.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out.size();
}

}  // namespace engine::physics_internal
