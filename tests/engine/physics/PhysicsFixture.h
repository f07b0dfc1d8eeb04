#pragma once
// Small rigs built in code: boxes with colliders and bodies, bone chains.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "support/WorldFixture.h"

namespace physicstest {

using namespace engine;

enum class Kind { Static, Kinematic, Dynamic };

class PhysicsTest : public testsupport::WorldTest {
 protected:
  PhysicsSystem& Sim() { return world.System<PhysicsSystem>(); }

  SceneNode* Box(const char* name, Vec3 pos, Vec3 size, Kind kind, int layer = 0,
                 SceneNode* parent = nullptr) {
    SceneNode* n = Node(name, parent);
    n->SetLayer(layer);
    n->SetPosition(pos);
    n->AddComponent<BoxCollider>()->size = size;
    if (kind != Kind::Static) n->AddComponent<RigidBody>()->isKinematic = kind == Kind::Kinematic;
    return n;
  }
  // The ground: a static slab whose top is at y = 0.
  SceneNode* Ground(int layer = 0) {
    return Box("ground", {0, -0.5f, 0}, {20, 1, 20}, Kind::Static, layer);
  }

  static RigidBody* Rb(SceneNode* n) { return n->GetComponent<RigidBody>(); }
  static BoxCollider* Col(SceneNode* n) { return n->GetComponent<BoxCollider>(); }

  // A ray straight down the z axis through (x, y), from in front of everything.
  bool RayAt(float x, float y, std::uint32_t mask, RaycastHit* hit = nullptr, float length = 100) {
    return Physics::Raycast(world, Ray{{x, y, -50}, {0, 0, 1}}, length, mask, hit);
  }
};

inline constexpr std::uint32_t Bit(int layer) { return 1u << layer; }

}  // namespace physicstest
