#pragma once
// The scene and its frame loop. One Tick(dt) runs a frame in a fixed order
// (see World.cpp); systems of other modules (physics, animation, rendering,
// input) plug into it through WorldSystem without the scene knowing them.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Services.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class World;

// A module's per-world service, called at its points of the frame.
class WorldSystem {
 public:
  explicit WorldSystem(World& world) : m_world(world) {}
  virtual ~WorldSystem() = default;
  World& GetWorld() const { return m_world; }

  virtual void PointerPhase() {}
  virtual void PhysicsStep(float /*dt*/) {}
  virtual void AnimationPhase(float /*dt*/) {}
  virtual void RenderPhase() {}
  // A node is about to be destroyed (its components are still there).
  virtual void OnNodeDestroyed(SceneNode& /*node*/) {}
  // A behaviour is about to be destroyed, alone or with its node.
  virtual void OnBehaviourDestroyed(Behaviour& /*behaviour*/) {}

 private:
  World& m_world;
};

class World {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;
  // A slow frame runs at most this many physics steps and counts at most this
  // much game time: the game slows down instead of spiralling.
  static constexpr int kMaxStepsPerFrame = 5;
  static constexpr float kMaxDeltaTime = kFixedDeltaTime * kMaxStepsPerFrame;

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world whose code is running, for code that has no node at hand (`T::Instance`,
  // Camera::Main): a world is current from the start of its Tick until another one ticks, and
  // for the length of every wake and destroy hook it runs outside a frame (building a scene,
  // instantiating, destroying). Between those it stays the world most recently made, ticked or
  // made current; nullptr once that one is gone.
  static World* Current();
  // For code that drives a world from outside its frame (a test pressing a button, a tool
  // between ticks) while another world was made or ticked after it.
  void MakeCurrent();
  // Makes `world` current for a scope, then puts back the one before.
  class CurrentScope {
   public:
    explicit CurrentScope(World& world);
    ~CurrentScope();
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

   private:
    World* m_previous;
  };

  // ---- nodes
  SceneNode* CreateNode(std::string name, SceneNode* parent = nullptr);
  // A deep copy of a node tree with its components; references between
  // objects inside the copied tree point into the copy. The copy keeps the
  // original's local transform under `parent` (a scene root when none).
  SceneNode* Instantiate(const SceneNode& original, SceneNode* parent = nullptr);
  // Puts an inactive copy made by Instantiate back as its original stands, so
  // a pooled object starts its next life as a fresh copy would: every node's
  // layer, active flag and local pose below the root, every behaviour's
  // fields (references remapped into the copy) and enabled flag. Nodes and
  // behaviours are matched by place, and by name and type; what was added to
  // the copy since is left alone, and so is what behaviours keep outside
  // their fields. False (and nothing changed) while the copy is active.
  bool RestoreFromOriginal(SceneNode& copy, const SceneNode& original);
  // Destroyed at the end of the frame (at once outside a frame when
  // immediate). Refs read as none from then on.
  void Destroy(SceneNode* node);
  void Destroy(Behaviour* behaviour);
  void DestroyImmediate(SceneNode* node);
  std::size_t RootCount() const { return m_root->ChildCount(); }
  SceneNode* Root(std::size_t i) const { return m_root->Child(i); }
  // A scene root by name, or a path from it ("Canvas/Shop/Title").
  SceneNode* Find(std::string_view path) const;
  // A hidden inactive node, handy as the home of templates: whatever hangs
  // below it is never awake and never updated.
  SceneNode& Storage() { return *m_storage; }

  // ---- time
  void Tick(float dt);
  float Time() const { return static_cast<float>(m_time); }
  double TimeExact() const { return m_time; }
  float DeltaTime() const { return m_deltaTime; }
  // The scale game time runs at: 0 while anything holds time, else the one set.
  float TimeScale() const { return m_timeHolds > 0 ? 0.0f : m_timeScale; }
  // The game's own speed (the bot plays faster); holds stand above it, so an ad closing
  // during a pause cannot start time again.
  void SetTimeScale(float s) { m_timeScale = s < 0 ? 0 : s; }
  // Time stands still while any hold is taken (a full-screen ad, the pause panel, the app in
  // the background); each taker gives back only its own.
  void HoldTime() { ++m_timeHolds; }
  void ReleaseTime() {
    if (m_timeHolds > 0) --m_timeHolds;
  }
  int TimeHolds() const { return m_timeHolds; }
  // This frame's length before the time scale: what a screen that must run
  // while the game stands still (time scale 0) counts on.
  float UnscaledDeltaTime() const { return m_unscaledDeltaTime; }
  // Time since the first frame before the time scale: the run's own clock, which goes on
  // while an ad holds the game still.
  double UnscaledTimeExact() const { return m_unscaledTime; }
  std::uint64_t FrameCount() const { return m_frame; }
  bool InFrame() const { return m_inFrame; }

  // ---- services
  TweenManager& Tweens() { return m_tweens; }
  RoutineScheduler& Routines() { return m_routines; }
  // What the app gave this world (Services.h).
  engine::Services& Services() { return m_services; }
  template <class S>
  S& System() {
    for (auto& s : m_systems)
      if (s.type == std::type_index(typeid(S))) return static_cast<S&>(*s.system);
    auto* made = new S(*this);
    m_systems.push_back({std::type_index(typeid(S)), std::unique_ptr<WorldSystem>(made)});
    return *made;
  }
  template <class S>
  S* FindSystem() const {
    for (auto& s : m_systems)
      if (s.type == std::type_index(typeid(S))) return static_cast<S*>(s.system.get());
    return nullptr;
  }

  // ---- application events
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();

  std::size_t BehaviourCount() const;

 private:
  friend class SceneNode;
  friend class Behaviour;

  void Register(Behaviour* b);
  void Unregister(Behaviour* b);
  void QueueStart(Behaviour* b);
  void RunPendingStarts();
  template <class Fn>
  void ForEachLive(int hook, Fn&& fn);
  void DropHook(Behaviour* b, int hook);
  void CompactHookLists();
  template <class Fn>
  void ForEachSystem(Fn&& fn);
  void FlushDestroys();
  void DestroyNow(SceneNode* node);
  void DestroyBehaviourNow(Behaviour* b);
  // OnDestroy, then out of the services if it is a type's instance (Instance.h).
  void LeaveAfterDestroy(Behaviour& b);
  void RunFixedStep();

  struct SystemEntry {
    std::type_index type;
    std::unique_ptr<WorldSystem> system;
  };

  std::unique_ptr<SceneNode> m_root;
  SceneNode* m_storage = nullptr;
  std::vector<Behaviour*> m_behaviours;  // null where one was destroyed
  std::size_t m_behaviourHoles = 0;
  // Per frame hook, the behaviours that may have it, in the order of
  // m_behaviours; one leaves its list once its type turns out not to have it.
  struct HookList {
    std::vector<Behaviour*> items;  // null where one left
    std::size_t holes = 0;
  };
  HookList m_hooks[Behaviour::kFrameHookCount];
  // What each behaviour class turned out not to have (by its exact class), so
  // that copies made later, and ones never started, leave the lists too.
  std::unordered_map<std::type_index, std::uint8_t> m_defaultHooksByClass;
  bool m_hooksLearned = false;
  std::vector<Ref<Behaviour>> m_pendingStarts, m_startScratch;
  std::vector<Ref<SceneNode>> m_destroyNodes;
  std::vector<Ref<Behaviour>> m_destroyBehaviours;
  std::vector<SystemEntry> m_systems;
  struct DestroyScratch {
    std::vector<SceneNode*> subtree, doomed;
  };
  std::deque<DestroyScratch>
      m_destroyScratch;  // one per nested destroy; a deque keeps them in place
  std::size_t m_destroyDepth = 0;
  // Kept between restores of pooled copies.
  std::vector<std::pair<ObjectId, ObjectId>> m_restoreIds;
  std::vector<std::pair<Behaviour*, const Behaviour*>> m_restoreBehaviours;
  TweenManager m_tweens;
  RoutineScheduler m_routines;
  engine::Services m_services;

  double m_time = 0;
  double m_accumulator = 0;
  float m_deltaTime = 0;
  float m_unscaledDeltaTime = 0;
  float m_timeScale = 1;
  int m_timeHolds = 0;
  double m_unscaledTime = 0;
  std::uint64_t m_frame = 0;
  bool m_inFrame = false;
  bool m_tearingDown = false;
};

}  // namespace engine
