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
  // The defaults only note that the type has no such hook: the world then
  // stops calling it there, for every behaviour of that class. An override
  // therefore never calls Behaviour's own.
  virtual void FixedUpdate() { m_defaultHooks |= 1u << kFixedUpdateHook; }
  virtual void Update() { m_defaultHooks |= 1u << kUpdateHook; }
  virtual void LateUpdate() { m_defaultHooks |= 1u << kLateUpdateHook; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

 protected:
  Behaviour() = default;

 private:
  friend class SceneNode;
  friend class World;

  enum FrameHook : std::uint8_t { kFixedUpdateHook, kUpdateHook, kLateUpdateHook, kFrameHookCount };

  SceneNode* m_node = nullptr;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_started = false;
  bool m_startQueued = false;
  bool m_enabledCalled = false;  // OnEnable ran and OnDisable has not
  bool m_destroyQueued = false;
  std::uint8_t m_defaultHooks = 0;  // bits of FrameHook: hooks this type leaves as they are
  std::uint32_t m_worldIndex = 0;
  std::uint32_t m_hookIndex[kFrameHookCount] = {};  // 1-based places in the world's hook lists
};

}  // namespace engine
