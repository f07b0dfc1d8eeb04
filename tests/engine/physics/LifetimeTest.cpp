/*
 * Checks what stays in the simulation when physics components are disabled, deactivated, destroyed
 * or reused, and that content can find the physics types by name. The tests with a world change
 * one thing and then compare the counts of bodies and joints with the expected numbers, some with
 * a ray to confirm that a shape is really there or gone. Disabling shows in the counts at once,
 * whereas a destroyed component or node is only counted out after a frame has run. The last test
 * needs no world and only asks the type registry.
 */
#include "PhysicsFixture.h"
#include "engine/scene/EnumNames.h"

namespace physicstest {
namespace {

TEST_F(PhysicsTest, DisablingOrDestroyingComponentsTakesThemOutOfTheSimulation) {
  SceneNode* wall = Box("wall", {0, 0, 0}, {1, 1, 1}, Kind::Static);
  SceneNode* crate = Box("crate", {5, 0, 0}, {1, 1, 1}, Kind::Kinematic);
  Frames(2);
  // The wall has no RigidBody and still counts, so this number is of bodies in the simulation, not
  // of RigidBody components.
  EXPECT_EQ(Sim().BodiesInSimulation(), 2u);

  Col(wall)->SetEnabled(false);
  EXPECT_EQ(Sim().BodiesInSimulation(), 1u);
  Col(wall)->SetEnabled(true);
  EXPECT_EQ(Sim().BodiesInSimulation(), 2u);

  // A body without an enabled collider still moves, but touches nothing.
  Col(crate)->SetEnabled(false);
  EXPECT_EQ(Sim().BodiesInSimulation(), 2u);
  EXPECT_FALSE(RayAt(5, 0, ~0u));
  // Without its rigid body the crate's box is a static collider.
  Col(crate)->SetEnabled(true);
  Rb(crate)->SetEnabled(false);
  // Still two: the crate's own body is gone, but its box has taken its place as a static one. The
  // hit below must therefore name no rigid body.
  EXPECT_EQ(Sim().BodiesInSimulation(), 2u);
  RaycastHit hit;
  ASSERT_TRUE(RayAt(5, 0, ~0u, &hit));
  EXPECT_EQ(hit.rigidBody, nullptr);
  EXPECT_EQ(Col(crate)->AttachedRigidBody(), nullptr);
  Rb(crate)->SetEnabled(true);

  crate->SetActive(false);
  EXPECT_EQ(Sim().BodiesInSimulation(), 1u);
  crate->SetActive(true);
  EXPECT_EQ(Sim().BodiesInSimulation(), 2u);

  // Only the collider is destroyed and the wall's node stays, so the miss at x = 0 shows that the
  // shape left together with its component.
  world.Destroy(Col(wall));
  Frames(1);
  EXPECT_EQ(Sim().BodiesInSimulation(), 1u);
  EXPECT_FALSE(RayAt(0, 0, ~0u));
  world.Destroy(crate);
  Frames(1);
  EXPECT_EQ(Sim().BodiesInSimulation(), 0u);
  EXPECT_FALSE(RayAt(5, 0, ~0u));
}

TEST_F(PhysicsTest, DestroyingJointedBonesInAnyOrderIsSafe) {
  // hip <- spine <- head, each jointed to its parent bone, all dynamic.
  auto rig = [&](float x) {
    SceneNode* hip = Box("hip", {x, 5, 0}, {0.5f, 0.5f, 0.5f}, Kind::Dynamic);
    // Positions are in world space even though the node already has a parent, so the spine starts
    // half a unit above the hip.
    SceneNode* spine = Box("spine", {x, 5.5f, 0}, {0.4f, 0.5f, 0.4f}, Kind::Dynamic, 0, hip);
    SceneNode* head = Box("head", {x, 6, 0}, {0.3f, 0.3f, 0.3f}, Kind::Dynamic, 0, spine);
    // With no connectedBody the hip is pinned to the world. That makes three joints per rig, 12
    // for the four rigs.
    hip->AddComponent<ConfigurableJoint>()->SetLinearMotion(JointMotion::Locked);
    for (SceneNode* n : {spine, head}) {
      auto* j = n->AddComponent<ConfigurableJoint>();
      j->connectedBody = Rb(n->Parent());
      j->SetLinearMotion(JointMotion::Locked);
    }
    return hip;
  };
  SceneNode* a = rig(0);
  SceneNode* b = rig(3);
  SceneNode* c = rig(6);
  SceneNode* d = rig(9);
  Frames(2);
  EXPECT_EQ(Sim().JointsInSimulation(), 12u);

  world.Destroy(a);                     // the whole rig
  world.Destroy(b->Find("spine"));      // a middle bone and below
  world.Destroy(Rb(c->Find("spine")));  // a body other joints hold
  world.Destroy(c->Find("spine")->GetComponent<ConfigurableJoint>());
  world.DestroyImmediate(d->Find("spine/head"));  // at once, outside the frame
  // Joints left per rig: none for a, one for b, two for c and two for d.
  Frames(2);
  // Left: b's hip pin; c's hip pin and its head, now held by the world;
  // d's hip pin and spine.
  EXPECT_EQ(Sim().JointsInSimulation(), 5u);
  // Steps the damaged rigs for a while, so that a joint still holding a removed body would show up
  // before the rest is destroyed.
  Advance(0.5);
  world.Destroy(b);
  world.Destroy(c);
  world.Destroy(d);
  Frames(1);
  EXPECT_EQ(Sim().JointsInSimulation(), 0u);
  EXPECT_EQ(Sim().BodiesInSimulation(), 0u);
}

TEST_F(PhysicsTest, PooledRigsComeBackCleanly) {
  // Templates are instantiated, recycled (deactivated) and reused.
  SceneNode* rig = Node("rig", &world.Storage());
  SceneNode* hip = Box("hip", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, Kind::Dynamic, 0, rig);
  hip->AddComponent<ConfigurableJoint>()->SetLinearMotion(JointMotion::Locked);
  EXPECT_EQ(Sim().BodiesInSimulation(), 0u);  // templates never wake

  SceneNode* copy = world.Instantiate(*rig);
  copy->SetPosition({0, 5, 0});
  for (int round = 0; round < 3; ++round) {
    Frames(4);
    EXPECT_EQ(Sim().BodiesInSimulation(), 1u);
    EXPECT_EQ(Sim().JointsInSimulation(), 1u);
    EXPECT_LT(Vec3::Distance(copy->Find("hip")->Position(), {0, 5, 0}), 0.01f);
    copy->SetActive(false);
    Frames(2);
    EXPECT_EQ(Sim().BodiesInSimulation(), 0u);
    EXPECT_EQ(Sim().JointsInSimulation(), 0u);
    // Written while the copy is inactive: on waking, the body and the hip's pin have to be set up
    // from where the node is now, not from what the last round left behind.
    copy->SetPosition({0, 5, 0});
    copy->SetActive(true);
  }
  // Counted before Destroy, so that the drop after the frame shows the objects were really freed
  // and not just taken out of the simulation.
  const std::size_t objects = LiveObjectCount();
  world.Destroy(copy);
  Frames(1);
  EXPECT_LT(LiveObjectCount(), objects);
  EXPECT_EQ(Sim().BodiesInSimulation(), 0u);
}

// Content refers to types and fields by string, so renaming a field or changing its kind would
// break content without a compile error. This table turns such a change into a test failure.
TEST(PhysicsTypes, ContentFindsTheBehavioursAndTheirFieldsByName) {
  RegisterPhysicsTypes();
  struct Expect {
    const char* type;
    const char* field;
    FieldKind kind;
  };
  const Expect fields[] = {
      {"BoxCollider", "size", FieldKind::Vec3},
      {"BoxCollider", "center", FieldKind::Vec3},
      {"RigidBody", "mass", FieldKind::Float},
      {"RigidBody", "isKinematic", FieldKind::Bool},
      {"RigidBody", "useGravity", FieldKind::Bool},
      {"ConfigurableJoint", "connectedBody", FieldKind::BehaviourRef},
      {"ConfigurableJoint", "anchor", FieldKind::Vec3},
      {"ConfigurableJoint", "connectedAnchor", FieldKind::Vec3},
      {"ConfigurableJoint", "xMotion", FieldKind::Enum},
      {"ConfigurableJoint", "angularZMotion", FieldKind::Enum},
      {"ConfigurableJoint", "angularXDrive", FieldKind::Record},
      {"ConfigurableJoint", "angularYZDrive", FieldKind::Record},
      {"ConfigurableJoint", "targetRotation", FieldKind::Quat},
  };
  for (const Expect& e : fields) {
    const TypeInfo* t = FindBehaviourType(e.type);
    // An ASSERT, because the pointer is dereferenced right after it.
    ASSERT_NE(t, nullptr) << e.type;
    const FieldInfo* f = t->FindField(e.field);
    ASSERT_NE(f, nullptr) << e.type << "." << e.field;
    EXPECT_EQ(f->kind, e.kind) << e.type << "." << e.field;
  }
  const FieldInfo* drive = FindBehaviourType("ConfigurableJoint")->FindField("angularXDrive");
  // A drive is a nested record: its members are found through recordType(), not in the joint's own
  // list of fields.
  for (const char* name : {"positionSpring", "positionDamper", "maximumForce"})
    EXPECT_NE(drive->recordType()->FindField(name), nullptr) << name;
  // Content writes motions by name or as numbers (Locked 0, Limited 1, Free 2).
  const auto* names =
      EnumNames::Find(*FindBehaviourType("ConfigurableJoint")->FindField("yMotion"));
  ASSERT_NE(names, nullptr);
  // The size is asserted before entries 0 and 2 are indexed.
  ASSERT_EQ(names->size(), 3u);
  EXPECT_EQ((*names)[0].name, "Locked");
  EXPECT_EQ((*names)[2].name, "Free");
  EXPECT_EQ((*names)[2].value, 2);
}

}  // namespace
}  // namespace physicstest
