#pragma once
// A box that collides and that ray casts can hit. It belongs to the rigid
// body on its own node; without one it is a static collider that follows its
// node. Its layer is the node's layer. Disabling it takes it out of every
// contact and every ray cast at once.
#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"

namespace engine {

namespace physics_internal {
struct BodyRecord;
class PhysicsWorld;
}  // namespace physics_internal

class RigidBody;

class BoxCollider : public Behaviour {
  BX_BEHAVIOUR(BoxCollider)
 public:
  // In the node's local space: the node's scale scales them.
  Vec3 size = Vec3::One();
  Vec3 center;

  int Layer() const;
  // The rigid body this box moves with, or nullptr for a static collider.
  RigidBody* AttachedRigidBody() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class physics_internal::PhysicsWorld;
  physics_internal::BodyRecord* m_record = nullptr;
};

}  // namespace engine
