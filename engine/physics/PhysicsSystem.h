#pragma once
// The physics world of a scene: steps Bullet at the fixed step, keeps bodies
// and nodes in agreement, answers ray casts. Physics behaviours register
// themselves with it; get it with world.System<PhysicsSystem>().
//
// Each step: bodies pick up changed fields and moved nodes (kinematic and
// static ones follow, a moved dynamic one is teleported), joints pick up
// their settings, Bullet steps once, and dynamic bodies write their pose back
// to their nodes, parents before children.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"

namespace engine {

namespace physics_internal {
class PhysicsWorld;
}

class PhysicsSystem : public WorldSystem {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;

  void PhysicsStep(float dt) override;
  void OnNodeDestroyed(SceneNode& node) override;

  Vec3 Gravity() const;
  void SetGravity(Vec3 gravity);
  // Whether bodies on two layers touch (all pairs do by default). Ray casts
  // use their own mask and ignore this.
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool LayersCollide(int layerA, int layerB) const;

  bool Raycast(const Ray& ray, float length, std::uint32_t layerMask, RaycastHit* out);
  std::size_t RaycastAll(const Ray& ray, float length, std::uint32_t layerMask,
                         std::vector<RaycastHit>& out);

  // What the simulation holds now, for tests and diagnostics.
  std::size_t BodiesInSimulation() const;
  std::size_t JointsInSimulation() const;

  physics_internal::PhysicsWorld& Internal() { return *m_impl; }

 private:
  std::unique_ptr<physics_internal::PhysicsWorld> m_impl;
};

}  // namespace engine
