#pragma once
// Base of the game's scene behaviours: short accessors for the node's
// transform, a re-parenting call, a creation hook and a delayed call.
#include "engine/base/Callback.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"

namespace Vorn {

using engine::Quat;
using engine::SceneNode;
using engine::Vec3;

enum class Space { Local, World };

class VornBehaviour : public engine::Behaviour {
  BX_BEHAVIOUR(VornBehaviour)
 public:
  // ---- transform properties; each per-axis setter writes the whole vector once
  Vec3 Position() const { return Node()->Position(); }
  float PosX() const { return Position().x; }
  float PosY() const { return Position().y; }
  float PosZ() const { return Position().z; }
  void SetPosX(float v) { Vec3 p = Position(); p.x = v; SetPosition(p); }
  void SetPosY(float v) { Vec3 p = Position(); p.y = v; SetPosition(p); }
  void SetPosZ(float v) { Vec3 p = Position(); p.z = v; SetPosition(p); }

  Vec3 LocalPosition() const { return Node()->LocalPosition(); }
  void SetLocalPosition(Vec3 p) { Node()->SetLocalPosition(p); }
  float LocalPosX() const { return LocalPosition().x; }
  float LocalPosY() const { return LocalPosition().y; }
  float LocalPosZ() const { return LocalPosition().z; }
  void SetLocalPosX(float v) { Vec3 p = LocalPosition(); p.x = v; SetLocalPosition(p); }
  void SetLocalPosY(float v) { Vec3 p = LocalPosition(); p.y = v; SetLocalPosition(p); }
  void SetLocalPosZ(float v) { Vec3 p = LocalPosition(); p.z = v; SetLocalPosition(p); }

  Vec3 EulerAngles() const { return Node()->EulerAngles(); }
  void SetEulerAngles(Vec3 e) { Node()->SetEulerAngles(e); }
  float EulerAnglesX() const { return EulerAngles().x; }
  float EulerAnglesY() const { return EulerAngles().y; }
  float EulerAnglesZ() const { return EulerAngles().z; }
  void SetEulerAnglesX(float v) { Vec3 e = EulerAngles(); e.x = v; SetEulerAngles(e); }
  void SetEulerAnglesY(float v) { Vec3 e = EulerAngles(); e.y = v; SetEulerAngles(e); }
  void SetEulerAnglesZ(float v) { Vec3 e = EulerAngles(); e.z = v; SetEulerAngles(e); }

  Vec3 LocalScale() const { return Node()->LocalScale(); }
  void SetLocalScale(Vec3 s) { Node()->SetLocalScale(s); }
  float LocalScaleX() const { return LocalScale().x; }
  float LocalScaleY() const { return LocalScale().y; }
  float LocalScaleZ() const { return LocalScale().z; }
  void SetLocalScaleX(float v) { Vec3 s = LocalScale(); s.x = v; SetLocalScale(s); }
  void SetLocalScaleY(float v) { Vec3 s = LocalScale(); s.y = v; SetLocalScale(s); }
  void SetLocalScaleZ(float v) { Vec3 s = LocalScale(); s.z = v; SetLocalScale(s); }

  SceneNode* Parent() const { return Node()->Parent(); }
  // Writing the parent keeps the world position.
  void SetParentNode(SceneNode* parent) { Node()->SetParent(parent, true); }

  // ---- operations
  // Re-parents (keeping the world pose), then places the node at `position`
  // in local or world space.
  virtual void SetParent(SceneNode* parent, Vec3 position, Space space = Space::Local);
  virtual void InitOnCreate() {}
  // Writes the world position.
  virtual void SetPosition(Vec3 position) { Node()->SetPosition(position); }

  // Runs `action` once after `second` seconds of game time (never inside
  // this call). The call is dropped if this node is deactivated or destroyed
  // first. Returns nothing when there is no action.
  engine::RoutineHandle WaitForSeconds(engine::Callback<> action, float second = 0);

  // Creation: runs InitOnCreate. Subclasses that replace it skip the hook.
  void Awake() override { InitOnCreate(); }

 private:
  static engine::Routine IEWaitForSeconds(engine::Callback<> action, float second);
};

}  // namespace Vorn
