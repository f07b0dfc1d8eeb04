#pragma once
// How a physics behaviour reaches the physics world of its scene.
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/internal/PhysicsWorld.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/World.h"

namespace engine::physics_internal {

// Made on first use (a behaviour waking up).
inline PhysicsWorld& WorldOf(const Behaviour& b) {
  return b.GetWorld().System<PhysicsSystem>().Internal();
}
// nullptr once the system is gone (teardown) or was never made.
inline PhysicsWorld* FindWorldOf(const Behaviour& b) {
  auto* s = b.GetWorld().FindSystem<PhysicsSystem>();
  return s ? &s->Internal() : nullptr;
}

}  // namespace engine::physics_internal
