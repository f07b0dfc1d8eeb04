/*
 * Keeps the physics implementation behind a pointer, so that code including the header does not
 * depend on its definition. Steps, queries and settings go straight through to that one object.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

// The implementation is created with the system and not replaced afterwards, so the forwarding
// methods use m_impl without a null check.
PhysicsSystem::PhysicsSystem(World& world)
    : WorldSystem(world), m_impl(std::make_unique<physics_internal::PhysicsWorld>(world)) {}

// Defaulted here, where PhysicsWorld is a complete type: unique_ptr must see the full class to
// delete it, and the header only declares it.
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::PhysicsStep(float dt) { m_impl->Step(dt); }

void PhysicsSystem::OnNodeDestroyed(SceneNode& node) { m_impl->ForgetNode(node); }

Vec3 PhysicsSystem::Gravity() const { return m_impl->Gravity(); }
void PhysicsSystem::SetGravity(Vec3 gravity) { m_impl->SetGravity(gravity); }

void PhysicsSystem::SetLayerCollision(int layerA, int layerB, bool collide) {
  m_impl->SetLayerCollision(layerA, layerB, collide);
}
bool PhysicsSystem::LayersCollide(int layerA, int layerB) const {
  return m_impl->LayersCollide(layerA, layerB);
}

bool PhysicsSystem::Raycast(const Ray& ray, float length, std::uint32_t layerMask,
                            RaycastHit* out) {
  return m_impl->Raycast(ray, length, layerMask, out);
}

std::size_t PhysicsSystem::RaycastAll(const Ray& ray, float length, std::uint32_t layerMask,
                                      std::vector<RaycastHit>& out) {
  return m_impl->RaycastAll(ray, length, layerMask, out);
}

std::size_t PhysicsSystem::BodiesInSimulation() const { return m_impl->BodiesInSimulation(); }
std::size_t PhysicsSystem::JointsInSimulation() const { return m_impl->JointsInSimulation(); }

}  // namespace engine
