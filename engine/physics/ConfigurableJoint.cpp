/*
 * Registers the joint's fields, motion names and drive record, and passes its lifecycle on to the
 * physics world. Awake adds the joint through WorldOf; the later callbacks use FindWorldOf and do
 * nothing when it gives null. No constraint is built here.
 */
#include "engine/physics/ConfigurableJoint.h"

#include "engine/scene/EnumNames.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/Access.h"
#include "engine/scene/SceneNode.h"

namespace engine {

BX_ENUM_NAMES(JointMotion, {"Locked", JointMotion::Locked}, {"Limited", JointMotion::Limited},
              {"Free", JointMotion::Free});

// A record of its own because the joint holds it by value, in angularXDrive and angularYZDrive.
BX_REGISTER_RECORD(JointDrive, BX_FIELD(positionSpring), BX_FIELD(positionDamper),
                   BX_FIELD(maximumForce));

BX_REGISTER(ConfigurableJoint, Behaviour, BX_FIELD(connectedBody), BX_FIELD(anchor),
            BX_FIELD(connectedAnchor), BX_FIELD(autoConfigureConnectedAnchor),
            BX_FIELD(enableCollision), BX_FIELD(xMotion), BX_FIELD(yMotion), BX_FIELD(zMotion),
            BX_FIELD(angularXMotion), BX_FIELD(angularYMotion), BX_FIELD(angularZMotion),
            BX_FIELD(linearLimit), BX_FIELD(lowAngularXLimit), BX_FIELD(highAngularXLimit),
            BX_FIELD(angularYLimit), BX_FIELD(angularZLimit), BX_FIELD(angularXDrive),
            BX_FIELD(angularYZDrive), BX_FIELD(targetRotation));

// Looked up on each call instead of cached, so the answer follows the node's present components.
RigidBody* ConfigurableJoint::Body() const { return Node()->GetComponent<RigidBody>(); }

bool ConfigurableJoint::InSimulation() const {
  // Being enabled is not enough: the world decides whether the constraint acts, and without a
  // world the answer is false.
  auto* w = physics_internal::FindWorldOf(*this);
  return w && w->JointActive(*this);
}

void ConfigurableJoint::Awake() { physics_internal::WorldOf(*this).AddJoint(*this); }

void ConfigurableJoint::OnEnable() {
  if (auto* w = physics_internal::FindWorldOf(*this)) w->SetJointEnabled(*this, true);
}

void ConfigurableJoint::OnDisable() {
  if (auto* w = physics_internal::FindWorldOf(*this)) w->SetJointEnabled(*this, false);
}

void ConfigurableJoint::OnDestroy() {
  if (auto* w = physics_internal::FindWorldOf(*this)) w->RemoveJoint(*this);
}

}  // namespace engine
