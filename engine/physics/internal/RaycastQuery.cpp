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

bool MaskAccepts(const btBroadphaseProxy* proxy, std::uint32_t mask) {
  return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
}

int ChildOf(const btCollisionWorld::LocalRayResult& r) {
  return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
}

struct ClosestHit : btCollisionWorld::RayResultCallback {
  explicit ClosestHit(std::uint32_t mask) : mask(mask) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return MaskAccepts(proxy, mask); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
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
          std::vector<RaycastHit>& out)
      : mask(mask), world(world), ray(ray), length(length), out(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return MaskAccepts(proxy, mask); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit hit;
    world.FillHit(r.m_collisionObject, ChildOf(r), r.m_hitFraction, n, ray, length, hit);
    if (hit.collider) out.push_back(hit);
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;  // keep looking
  }
  std::uint32_t mask;
  const PhysicsWorld& world;
  const Ray& ray;
  float length;
  std::vector<RaycastHit>& out;
};

bool Usable(const Ray& ray, float length, Vec3& dir) {
  dir = ray.direction.Normalized();
  return length > 0 && std::isfinite(length) && dir.SqrLength() > 0.5f &&
         std::isfinite(ray.origin.x) && std::isfinite(ray.origin.y) && std::isfinite(ray.origin.z);
}

}  // namespace

void PhysicsWorld::FillHit(const btCollisionObject* obj, int child, float fraction,
                           const btVector3& normal, const Ray& ray, float length,
                           RaycastHit& hit) const {
  const auto* r = static_cast<const BodyRecord*>(obj->getUserPointer());
  hit = RaycastHit{};
  if (!r || child < 0 || child >= static_cast<int>(r->children.size())) return;
  BoxCollider* c = r->children[static_cast<std::size_t>(child)];
  if (!c) return;
  Vec3 dir = ray.direction.Normalized();
  hit.collider = c;
  hit.node = r->node;
  hit.rigidBody = r->mode == BodyMode::Static ? nullptr : r->rigid;
  hit.distance = fraction * length;
  hit.point = ray.origin + dir * hit.distance;
  hit.normal = FromBt(normal).Normalized();
}

bool PhysicsWorld::Raycast(const Ray& ray, float length, std::uint32_t mask, RaycastHit* out) {
  Vec3 dir;
  if (!Usable(ray, length, dir) || mask == 0) return false;
  SyncBodies();
  btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * length);
  ClosestHit cb(mask);
  m_dynamics->rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  RaycastHit hit;
  FillHit(cb.m_collisionObject, cb.child, cb.m_closestHitFraction, cb.normal, ray, length, hit);
  if (!hit.collider) return false;
  if (out) *out = hit;
  return true;
}

std::size_t PhysicsWorld::RaycastAll(const Ray& ray, float length, std::uint32_t mask,
                                     std::vector<RaycastHit>& out) {
  out.clear();
  Vec3 dir;
  if (!Usable(ray, length, dir) || mask == 0) return 0;
  SyncBodies();
  btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * length);
  AllHits cb(mask, *this, ray, length, out);
  m_dynamics->rayTest(from, to, cb);
  std::sort(out.begin(), out.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out.size();
}

}  // namespace engine::physics_internal
