/*
 * Passes scene ray casts to the world's PhysicsSystem and keeps no state of its own; it also makes
 * the physics types register.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/LayerCollisions.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"

namespace engine {

bool Physics::Raycast(World& world, const Ray& ray, float length, std::uint32_t layerMask,
                      RaycastHit* out) {
  return world.System<PhysicsSystem>().Raycast(ray, length, layerMask, out);
}

std::size_t Physics::RaycastAll(World& world, const Ray& ray, float length, std::uint32_t layerMask,
                                std::vector<RaycastHit>& out) {
  return world.System<PhysicsSystem>().RaycastAll(ray, length, layerMask, out);
}

// A static library's object file is linked only if something refers to it. LayerPair needs no
// line, as its registration shares a source file with LayerCollisions.
void RegisterPhysicsTypes() {
  // Naming the types pulls their registrations into the program.
  (void)BoxCollider::StaticType();
  (void)RigidBody::StaticType();
  (void)ConfigurableJoint::StaticType();
  (void)JointDrive::StaticType();
  (void)LayerCollisions::StaticType();
}

}  // namespace engine
