#pragma once
// Inside the physics system: the Bullet world and one record per node with
// physics (its rigid body and colliders) and per joint. Only engine/physics
// includes this.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"

namespace engine {
class World;
class SceneNode;
class BoxCollider;
class RigidBody;
}  // namespace engine

namespace engine::physics_internal {

struct JointRecord;

enum class BodyMode { None, Static, Kinematic, Dynamic };

struct ColliderEntry {
  BoxCollider* collider = nullptr;
  std::unique_ptr<btBoxShape> box;  // each collider its own shape: scaling is per shape
  bool enabled = false;
  int child = -1;     // index in the compound, -1 when not in it
  Vec3 size, center;  // as built
};

// Everything physical about one node. Lives while any of the node's physics
// behaviours is registered (from Awake to OnDestroy).
struct BodyRecord {
  SceneNode* node = nullptr;
  std::size_t index = 0;  // in PhysicsWorld::m_bodies
  RigidBody* rigid = nullptr;
  bool rigidEnabled = false;
  std::vector<ColliderEntry> colliders;
  std::vector<BoxCollider*> children;  // compound child i -> collider (enabled ones only)
  std::vector<JointRecord*> joints;    // joints using this body at either end

  std::unique_ptr<btCompoundShape> shape;
  std::unique_ptr<btSphereShape> placeholder;  // the only child when there is no collider
  btDefaultMotionState motion;
  std::unique_ptr<btRigidBody> body;

  BodyMode mode = BodyMode::None;  // as in the simulation
  bool inWorld = false;
  bool collides = false;           // some collider is enabled
  bool shapeDirty = true;          // colliders changed: rebuild children and mass
  Vec3 com;                        // centre of mass in node space (unscaled)
  Vec3 scale = Vec3::One();        // the node's lossy scale the shapes were built for
  btVector3 unitInertia{1, 1, 1};  // local inertia per unit of mass
  std::uint64_t version = 0;       // node transform version last agreed with
  Vec3 localPosition;              // the node's local pose then, to tell its own moves
  Quat localRotation;              // from those of its parents
  int layer = 0;
  int depth = 0;
  // A kinematic body that touches nothing and holds no joint follows its node
  // only when something needs it there (PlaceIfBehind).
  bool placeBehind = false;

  // Rigid body settings as applied.
  float mass = -1, drag = 0, angularDrag = 0;
  bool useGravity = true;
};

struct JointRecord {
  ConfigurableJoint* joint = nullptr;
  std::size_t index = 0;
  bool enabled = false;
  BodyRecord* own = nullptr;            // bodies the constraint was made for
  BodyRecord* connected = nullptr;      // nullptr: the world
  RigidBody* connectedRigid = nullptr;  // connectedBody as last seen
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  bool inWorld = false;
  bool rebuild = true;      // frames from the present pose
  bool captureRest = true;  // rest pose from the present pose
  bool idle = false;        // both bodies there, neither dynamic: waits for a change
  bool drivesDirty = true;
  Quat rest;  // own rotation relative to the connected node (or world) at rest

  // Settings as applied.
  JointMotion motion[6] = {};
  Vec3 anchor, connectedAnchor;
  bool autoConfigure = true, enableCollision = false;
  float limits[5] = {};
  JointDrive driveX, driveYZ;
  Quat target;
  float equilibrium[3] = {};  // drive targets in Bullet's angle convention
  bool forceLimited = false;  // a drive has a finite maximum force
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // ---- registration, called by the behaviours
  void AddCollider(BoxCollider& c);
  void RemoveCollider(BoxCollider& c);
  void SetColliderEnabled(BoxCollider& c, bool enabled);
  void AddRigidBody(RigidBody& rb);
  void RemoveRigidBody(RigidBody& rb);
  void SetRigidBodyEnabled(RigidBody& rb, bool enabled);
  void AddJoint(ConfigurableJoint& j);
  void RemoveJoint(ConfigurableJoint& j);
  void SetJointEnabled(ConfigurableJoint& j, bool enabled);
  void ForgetNode(SceneNode& node);

  // The body with its fields applied; nullptr when it is not simulated.
  btRigidBody* SettledBody(const RigidBody& rb);
  btRigidBody* DynamicBody(const RigidBody& rb);
  // A changed setting of a body in the simulation applies now; one out of it enters at the
  // next sync, where its node stands then (a rig set up at its pool's place).
  void SettleIfSimulated(const RigidBody& rb);
  Vec3 CenterOfMass(const RigidBody& rb) const;
  bool JointActive(const ConfigurableJoint& j) const { return j.m_record && j.m_record->inWorld; }

  // ---- simulation
  void Step(float dt);
  // Bodies take up changed fields and moved nodes (before a step or query).
  void SyncBodies();

  Vec3 Gravity() const { return m_gravity; }
  void SetGravity(Vec3 g);
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;

  bool Raycast(const Ray& ray, float length, std::uint32_t mask, RaycastHit* out);
  std::size_t RaycastAll(const Ray& ray, float length, std::uint32_t mask,
                         std::vector<RaycastHit>& out);

  std::size_t BodiesInSimulation() const;
  std::size_t JointsInSimulation() const;

  // A hit on child `child` of a body's compound; no collider when it is not one.
  void FillHit(const btCollisionObject* obj, int child, float fraction, const btVector3& normal,
               const Ray& ray, float length, RaycastHit& hit) const;
  // Used by the overlap filter.
  std::uint32_t LayerMaskFor(int layer) const { return m_layerMatrix[layer & 31]; }

 private:
  BodyRecord* RecordFor(SceneNode& node) const;
  BodyRecord& EnsureRecord(SceneNode& node);
  void DropRecordIfEmpty(BodyRecord& r);
  void SyncBody(BodyRecord& r);
  BodyMode WantedMode(const BodyRecord& r) const;
  void RebuildShape(BodyRecord& r);
  void ApplyScale(BodyRecord& r);
  void ApplyMassProps(BodyRecord& r);
  void PlaceBodyAtNode(BodyRecord& r);
  void PlaceIfBehind(BodyRecord& r);
  static bool HoldsJointInWorld(const BodyRecord& r);
  bool CarriedByJoint(const BodyRecord& r) const;
  static void Agree(BodyRecord& r);
  void Enter(BodyRecord& r);
  void Leave(BodyRecord& r);
  void WakeAround(const btCollisionObject& obj);

  // Joints.
  void SyncJoints();
  void SyncJoint(JointRecord& j);
  bool PollJointSettings(JointRecord& j);
  void DetachJoint(JointRecord& j);
  void DestroyConstraint(JointRecord& j);
  void BuildJoint(JointRecord& j);
  void ApplyLimits(JointRecord& j);
  void ApplyDrives(JointRecord& j);
  void LimitDriveForces(JointRecord& j);
  void MarkJoints(BodyRecord& r, bool becameDynamic);
  void MarkJointsOnNode(SceneNode& node);

  void WriteBack();

  World& m_world;
  std::unique_ptr<btDefaultCollisionConfiguration> m_config;
  std::unique_ptr<btCollisionDispatcher> m_dispatcher;
  std::unique_ptr<btBroadphaseInterface> m_broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
  std::unique_ptr<btDiscreteDynamicsWorld> m_dynamics;
  std::unique_ptr<btOverlapFilterCallback> m_filter;

  std::vector<std::unique_ptr<BodyRecord>> m_bodies;
  std::vector<std::unique_ptr<JointRecord>> m_joints;
  std::vector<BodyRecord*> m_writeOrder;  // dynamic bodies, parents first
  bool m_writeOrderDirty = true;
  Vec3 m_gravity{0, -9.81f, 0};
  std::uint32_t m_layerMatrix[32];
};

}  // namespace engine::physics_internal
