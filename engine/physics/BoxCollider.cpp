/*
 * Ties a box collider to the physics world: waking adds it, enabling and disabling switch it,
 * destruction removes it. The callbacks after Awake do nothing when FindWorldOf finds no world.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/internal/Access.h"
#include "engine/scene/SceneNode.h"

namespace engine {

BX_REGISTER(BoxCollider, Behaviour, BX_FIELD(size), BX_FIELD(center));

int BoxCollider::Layer() const { return Node()->Layer(); }

RigidBody* BoxCollider::AttachedRigidBody() const {
  // A disabled rigid body counts as none here.
  return m_record && m_record->rigidEnabled ? m_record->rigid : nullptr;
}

void BoxCollider::Awake() { physics_internal::WorldOf(*this).AddCollider(*this); }

void BoxCollider::OnEnable() {
  if (auto* w = physics_internal::FindWorldOf(*this)) w->SetColliderEnabled(*this, true);
}

void BoxCollider::OnDisable() {
  if (auto* w = physics_internal::FindWorldOf(*this)) w->SetColliderEnabled(*this, false);
}

void BoxCollider::OnDestroy() {
  if (auto* w = physics_internal::FindWorldOf(*this)) w->RemoveCollider(*this);
}

}  // namespace engine
