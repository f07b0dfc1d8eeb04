#pragma once
// Scene queries against the physics world.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/physics/Ray.h"

namespace engine {

class World;
class SceneNode;
class BoxCollider;
class RigidBody;

struct RaycastHit {
  // Valid for the frame of the query (take a Ref to keep them longer).
  SceneNode* node = nullptr;
  BoxCollider* collider = nullptr;
  RigidBody* rigidBody = nullptr;  // nullptr for a static collider
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

namespace Physics {

// The nearest enabled collider on one of the mask's layers within `length`
// along the ray (a collider around the ray's origin is not hit). Sees the
// scene as it is now, moves made since the last physics step included.
bool Raycast(World& world, const Ray& ray, float length, std::uint32_t layerMask,
             RaycastHit* out = nullptr);
// Every such collider, nearest first. Fills `out` (kept capacity is reused)
// and returns the count.
std::size_t RaycastAll(World& world, const Ray& ray, float length, std::uint32_t layerMask,
                       std::vector<RaycastHit>& out);

}  // namespace Physics

// Makes sure the physics behaviours are registered for content loading by
// name, even in a program that names none of them in code.
void RegisterPhysicsTypes();

}  // namespace engine
