#pragma once
// Base of every component. The world calls the hooks in this order over a
// behaviour's life: Awake (on creation, or first activation when created
// inactive), OnEnable, Start (once, before its first FixedUpdate or Update),
// then FixedUpdate / Update / LateUpdate while active and enabled, OnDisable
// when it stops being so, and OnDestroy last.
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/TypeInfo.h"

namespace engine {

class SceneNode;
class World;

class Behaviour : public Object {
 public:
  ~Behaviour() override;

  static const TypeInfo& StaticType();
  virtual const TypeInfo& Type() const = 0;

  SceneNode* Node() const { return m_node; }
  World& GetWorld() const;

  bool Enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  // Enabled, and its node is active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Routines belong to this behaviour: they end when its node is deactivated
  // or destroyed. A behaviour on an inactive node starts nothing. A member
  // routine of another behaviour (b->IEDie() started here) is started on
  // that behaviour instead and belongs to it, so it never runs on past its
  // `this`.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

 protected:
  Behaviour() = default;

 private:
  friend class SceneNode;
  friend class World;

  SceneNode* m_node = nullptr;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_started = false;
  bool m_startQueued = false;
  bool m_enabledCalled = false;  // OnEnable ran and OnDisable has not
  bool m_destroyQueued = false;
  std::uint32_t m_worldIndex = 0;
};

}  // namespace engine
