/*
 * Runs a world: it keeps the node tree under a hidden root, copies, restores and destroys
 * subtrees, and drives each frame through hooks, routines, tweens and systems. Behaviours enter
 * flat lists through Register; Unregister empties their places instead of shifting the rest, so a
 * pass in progress keeps its indices, and FlushDestroys closes the gaps once they pile up. Destroy
 * only queues, and the queue is drained as the last work of Tick. Copying takes two passes: the
 * tree with an id map first, then the references.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace {
// Null until a world is made. The constructor, Tick and MakeCurrent replace it outright, while
// CurrentScope puts the earlier value back.
World* g_current = nullptr;

// Id pairs (original -> copy) made while instantiating, sorted for lookup.
struct IdMap {
  std::vector<std::pair<ObjectId, ObjectId>> pairs;
  void Add(ObjectId from, ObjectId to) { pairs.emplace_back(from, to); }
  // Must run after the last Add and before the first Find, which is a binary search by index.
  void Seal() {
    std::sort(pairs.begin(), pairs.end(),
              [](const auto& a, const auto& b) { return a.first.index < b.first.index; });
  }
  // The index only narrows the search; comparing the whole id then rejects one that merely shares
  // its index with a mapped object. Null means the id is not part of the copied tree.
  const ObjectId* Find(ObjectId from) const {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), from.index,
                               [](const auto& p, std::uint32_t i) { return p.first.index < i; });
    return (it != pairs.end() && it->first == from) ? &it->second : nullptr;
  }
};

void RemapValue(FieldKind kind, const FieldInfo& f, void* value, const IdMap& map);

// Each table holds only the fields registered for its own type, hence the walk up the bases. For a
// list the element kind decides, and f still supplies the record table of the elements.
void RemapFields(const TypeInfo& type, void* owner, const IdMap& map) {
  for (const TypeInfo* t = &type; t; t = t->base)
    for (const auto& f : t->fields) {
      void* value = f.ptr(owner);
      if (f.kind == FieldKind::List) {
        std::size_t n = f.listSize(value);
        for (std::size_t i = 0; i < n; ++i) RemapValue(f.elemKind, f, f.listAt(value, i), map);
      } else {
        RemapValue(f.kind, f, value, map);
      }
    }
}

// A reference to something outside the copied tree has no entry in the map and keeps its target,
// so copy and original share it. Records are searched in turn, as they may hold references of
// their own.
void RemapValue(FieldKind kind, const FieldInfo& f, void* value, const IdMap& map) {
  if (kind == FieldKind::NodeRef || kind == FieldKind::BehaviourRef) {
    auto* ref = static_cast<RefBase*>(value);
    if (const ObjectId* to = map.Find(ref->Id())) ref->SetId(*to);
  } else if (kind == FieldKind::Record) {
    RemapFields(*f.recordType(), value, map);
  }
}
}  // namespace

World* World::Current() { return g_current; }

void World::MakeCurrent() { g_current = this; }

// Scopes may nest: each remembers the world it replaced, so leaving them in reverse order brings
// back the first one.
World::CurrentScope::CurrentScope(World& world) : m_previous(g_current) { g_current = &world; }

World::CurrentScope::~CurrentScope() { g_current = m_previous; }

// The root has no parent to become active through, so its flag is set by hand. The storage node is
// switched off itself, which keeps everything placed below it inactive in the hierarchy.
World::World() {
  m_root.reset(new SceneNode(*this, "<root>"));
  m_root->m_activeInHierarchy = true;
  auto* storage = new SceneNode(*this, "<storage>");
  storage->m_parent = m_root.get();
  storage->m_activeSelf = false;
  m_storage = storage;
  m_root->m_children.emplace_back(storage);
  g_current = this;
}

World::~World() {
  m_tearingDown = true;
  World* previous = g_current;
  g_current = this;
  // Scene roots first, then whatever is stored; hooks run as on any destroy.
  while (m_root->ChildCount() > 0) DestroyNow(m_root->Child(m_root->ChildCount() - 1));
  // Cleared only after the nodes, because DestroyNow still stops routines, kills tweens and
  // notifies the systems.
  m_routines.Clear();
  m_tweens.Clear();
  m_systems.clear();
  // Another world that was current stays so.
  g_current = previous == this ? nullptr : previous;
}

// Without a parent the node goes under the hidden root and becomes a scene root. It is linked in
// before PropagateActive, since a new node starts with m_activeInHierarchy false and its state
// depends on its parent. The parent owns the result.
SceneNode* World::CreateNode(std::string name, SceneNode* parent) {
  SceneNode* target = parent ? parent : m_root.get();
  auto* node = new SceneNode(*this, std::move(name));
  node->m_parent = target;
  target->m_children.emplace_back(node);
  node->PropagateActive();
  return node;
}

SceneNode* World::Find(std::string_view path) const {
  SceneNode* n = m_root->Find(path);
  // Storage hangs below the root like a scene root and could match by name, so it is filtered out
  // here.
  return n == m_storage ? nullptr : n;
}

// ---- instantiate -----------------------------------------------------------

namespace {
// Copies depth first and notes each original and copy pair in map. Copied references still name
// the originals when this returns: one may point to a node cloned later, so remapping has to wait
// for the whole tree.
SceneNode* CloneTree(World& world, const SceneNode& src, SceneNode* parent, IdMap& map,
                     std::vector<Behaviour*>& made) {
  SceneNode* node = world.CreateNode(src.Name(), parent);
  node->SetLayer(src.Layer());
  node->SetActive(src.ActiveSelf());
  node->SetLocalPosition(src.LocalPosition());
  node->SetLocalRotation(src.LocalRotation());
  node->SetLocalScale(src.LocalScale());
  map.Add(src.Id(), node->Id());
  for (std::size_t i = 0; i < src.ComponentCount(); ++i) {
    const Behaviour* b = src.Component(i);
    const TypeInfo& type = b->Type();
    // The type is abstract or has no default constructor. The skipped behaviour gets no map entry,
    // so copied references to it keep pointing at the original.
    if (!type.create) {
      Log::Error("Instantiate: behaviour type " + type.name + " cannot be copied; skipped");
      continue;
    }
    Behaviour* copy = type.create();
    CopyFields(type, copy, b);
    copy->SetEnabled(b->Enabled());
    node->Attach(std::unique_ptr<Behaviour>(copy));
    map.Add(b->Id(), copy->Id());
    made.push_back(copy);
  }
  for (std::size_t i = 0; i < src.ChildCount(); ++i)
    CloneTree(world, *src.Child(i), node, map, made);
  return node;
}
// Pairs the two trees by position and only collects the matching behaviours; their fields wait
// until the id map is complete. At the top node just the layer is restored, so the copy keeps its
// own placement and active flag there.
void RestoreTree(SceneNode& copy, const SceneNode& src, bool root, IdMap& map,
                 std::vector<std::pair<Behaviour*, const Behaviour*>>& behaviours) {
  if (!root) {
    copy.SetActive(src.ActiveSelf());
    copy.SetLocalPosition(src.LocalPosition());
    copy.SetLocalRotation(src.LocalRotation());
    copy.SetLocalScale(src.LocalScale());
  }
  copy.SetLayer(src.Layer());
  map.Add(src.Id(), copy.Id());
  const std::size_t components = std::min(copy.ComponentCount(), src.ComponentCount());
  for (std::size_t i = 0; i < components; ++i) {
    Behaviour* b = copy.Component(i);
    const Behaviour* from = src.Component(i);
    // StaticType returns one static table per type, so comparing addresses compares types. A
    // mismatched pair is left as it is.
    if (&b->Type() != &from->Type()) continue;
    map.Add(from->Id(), b->Id());
    behaviours.emplace_back(b, from);
  }
  // Children added since sit after the original's.
  const std::size_t children = std::min(copy.ChildCount(), src.ChildCount());
  // With three children in the copy and two in the original, two pairs are compared and the third
  // child is not touched. A pair whose names differ is passed over with everything below it.
  for (std::size_t i = 0; i < children; ++i) {
    SceneNode* c = copy.Child(i);
    if (c->Name() == src.Child(i)->Name()) RestoreTree(*c, *src.Child(i), false, map, behaviours);
  }
}
}  // namespace

// Sets an existing copy back to the original's field values without rebuilding it. A copy that is
// active in the hierarchy is refused: the result is false and nothing has changed.
bool World::RestoreFromOriginal(SceneNode& copy, const SceneNode& original) {
  if (copy.ActiveInHierarchy()) return false;
  IdMap map;
  map.pairs.swap(m_restoreIds);  // the capacity of the last restore
  map.pairs.clear();
  m_restoreBehaviours.clear();
  RestoreTree(copy, original, true, map, m_restoreBehaviours);
  map.Seal();
  for (auto [b, from] : m_restoreBehaviours) {
    CopyFields(b->Type(), b, from);
    // CopyFields has just overwritten the references with the original's, so they must be turned
    // back into the copy's tree after it, not before.
    RemapFields(b->Type(), b, map);
    b->SetEnabled(from->Enabled());
  }
  m_restoreBehaviours.clear();
  m_restoreIds.swap(map.pairs);
  return true;
}

SceneNode* World::Instantiate(const SceneNode& original, SceneNode* parent) {
  // Built under the inactive storage node so nothing wakes before every
  // reference points into the copy; moving it out then runs Awake/OnEnable.
  IdMap map;
  std::vector<Behaviour*> made;
  SceneNode* copy = CloneTree(*this, original, m_storage, map, made);
  map.Seal();
  for (Behaviour* b : made) RemapFields(b->Type(), b, map);
  // Passing false keeps the local values, so the copy sits relative to its new parent as the
  // original does to its own.
  copy->SetParent(parent ? parent : m_root.get(), false);
  return copy;
}

// ---- destruction -------------------------------------------------------------

void World::Destroy(SceneNode* node) {
  if (!node || node == m_root.get() || node == m_storage || node->m_destroyQueued) return;
  // Makes a repeated request do nothing. The node itself stays in the tree, hooks included, until
  // the queue is drained.
  node->m_destroyQueued = true;
  m_destroyNodes.emplace_back(node);
}

void World::Destroy(Behaviour* behaviour) {
  if (!behaviour || behaviour->m_destroyQueued) return;
  // From here on GetComponent and its relatives pass over the behaviour, though it stays attached
  // until the flush.
  behaviour->m_destroyQueued = true;
  m_destroyBehaviours.emplace_back(behaviour);
}

// Does not look at m_destroyQueued, so a node already waiting in the queue can still go at once;
// the flush then finds its reference empty.
void World::DestroyImmediate(SceneNode* node) {
  if (!node || node == m_root.get() || node == m_storage) return;
  DestroyNow(node);
}

namespace {
void CollectSubtree(SceneNode* node, std::vector<SceneNode*>& out) {
  out.push_back(node);
  for (std::size_t i = 0; i < node->ChildCount(); ++i) CollectSubtree(node->Child(i), out);
}
}  // namespace

// The service slot is emptied after OnDestroy, so the hook can still find its own behaviour there.
void World::LeaveAfterDestroy(Behaviour& b) {
  b.OnDestroy();
  if (auto hook = b.Type().instanceHook) hook(b, false);
}

// Works in two stages: hooks and notices run over the subtree first, and only then are nodes
// unlinked and freed. Since any hook may destroy the node itself, keep is tested after each group
// of them.
void World::DestroyNow(SceneNode* node) {
  CurrentScope current(*this);
  Ref<SceneNode> keep(node);
  // Disable hooks first, as on deactivation.
  if (node->m_activeInHierarchy) node->ApplyActivation(false);
  if (!keep) return;  // a hook destroyed it already
  // Scratch lists kept between destroys (a hook may destroy again inside).
  if (m_destroyDepth == m_destroyScratch.size()) m_destroyScratch.emplace_back();
  // Steps the depth back on every way out, early returns included.
  struct Depth {
    std::size_t& d;
    ~Depth() { --d; }
  } depth{++m_destroyDepth};
  // Each nesting level has its own pair of lists: the outer destroy uses entry 0, and one started
  // from its hooks uses entry 1, so the inner one does not clear what the outer is still walking.
  std::vector<SceneNode*>& subtree = m_destroyScratch[m_destroyDepth - 1].subtree;
  std::vector<SceneNode*>& doomed = m_destroyScratch[m_destroyDepth - 1].doomed;
  subtree.clear();
  doomed.clear();
  CollectSubtree(node, subtree);
  for (SceneNode* n : subtree) {
    for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->OnNodeDestroyed(*n);
    m_tweens.Kill(n);
    for (auto& c : n->m_components) {
      for (std::size_t i = 0; i < m_systems.size(); ++i)
        m_systems[i].system->OnBehaviourDestroyed(*c);
      // Routines and tweens already running end before OnDestroy, so they cannot act on a
      // behaviour that has had it. One that never woke gets no OnDestroy.
      c->StopAllRoutines();
      m_tweens.Kill(c.get());
      if (c->m_awoken) LeaveAfterDestroy(*c);
      Unregister(c.get());
    }
  }
  if (!keep) return;
  // A hook may have moved part of the tree elsewhere; it has had its
  // OnDestroy, so it goes too rather than live on unregistered.
  auto inSubtree = [&](const SceneNode* n) {
    return std::find(subtree.begin(), subtree.end(), n) != subtree.end();
  };
  doomed.push_back(node);
  // Only the top of a moved part is listed. If A with its child B was moved away, B's parent is in
  // the subtree, so A alone is added and frees B with it.
  for (SceneNode* n : subtree)
    if (n != node && !n->IsChildOf(node) && !inSubtree(n->m_parent)) doomed.push_back(n);
  for (SceneNode* n : doomed) {
    auto& siblings = n->m_parent->m_children;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [n](const auto& c) { return c.get() == n; });
    if (it != siblings.end()) siblings.erase(it);  // frees the subtree below it
  }
}

// Follows the order of DestroyNow for a single behaviour. The node is read at the start because
// the final erase frees b.
void World::DestroyBehaviourNow(Behaviour* b) {
  CurrentScope current(*this);
  SceneNode* node = b->m_node;
  if (b->m_enabledCalled) {
    // Cleared before the call, so a destroy started from inside OnDisable does not call it a
    // second time.
    b->m_enabledCalled = false;
    b->OnDisable();
  }
  for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->OnBehaviourDestroyed(*b);
  b->StopAllRoutines();
  m_tweens.Kill(b);
  if (b->m_awoken) LeaveAfterDestroy(*b);
  Unregister(b);
  auto& comps = node->m_components;
  auto it = std::find_if(comps.begin(), comps.end(), [b](const auto& c) { return c.get() == b; });
  if (it != comps.end()) comps.erase(it);
}

void World::FlushDestroys() {
  // Destroys requested by OnDestroy hooks run in the same flush.
  while (!m_destroyNodes.empty() || !m_destroyBehaviours.empty()) {
    if (!m_destroyBehaviours.empty()) {
      // Behaviours go before nodes, the latest request first. The entry is popped before any hook
      // runs, since hooks may add to the queue, and an object that has died meanwhile is skipped.
      Ref<Behaviour> r = m_destroyBehaviours.back();
      m_destroyBehaviours.pop_back();
      if (Behaviour* b = r.Get()) DestroyBehaviourNow(b);
      continue;
    }
    Ref<SceneNode> r = m_destroyNodes.back();
    m_destroyNodes.pop_back();
    if (SceneNode* n = r.Get()) DestroyNow(n);
  }
  // Closes gaps only when they number more than 64 and exceed half the list: 65 holes in 100
  // places qualify, 65 in 200 do not. Each survivor's index is then rewritten as its place plus
  // one.
  if (m_behaviourHoles > 64 && m_behaviourHoles * 2 > m_behaviours.size()) {
    std::erase(m_behaviours, nullptr);
    for (std::size_t i = 0; i < m_behaviours.size(); ++i)
      m_behaviours[i]->m_worldIndex = static_cast<std::uint32_t>(i + 1);
    m_behaviourHoles = 0;
  }
  CompactHookLists();
}

void World::CompactHookLists() {
  // ForEachLive has learned that some class can skip a hook, so its remaining instances leave that
  // list here. DropHook empties places without resizing, which keeps the loop over items valid.
  if (m_hooksLearned) {
    m_hooksLearned = false;
    for (int h = 0; h < Behaviour::kFrameHookCount; ++h)
      for (Behaviour* b : m_hooks[h].items) {
        if (!b) continue;
        auto it = m_defaultHooksByClass.find(std::type_index(typeid(*b)));
        if (it == m_defaultHooksByClass.end()) continue;
        b->m_defaultHooks |= it->second;
        if (it->second & (1u << h)) DropHook(b, h);
      }
  }
  for (int h = 0; h < Behaviour::kFrameHookCount; ++h) {
    HookList& list = m_hooks[h];
    // The same threshold as for m_behaviours, applied to each hook's list separately.
    if (list.holes <= 64 || list.holes * 2 <= list.items.size()) continue;
    std::erase(list.items, nullptr);
    for (std::size_t i = 0; i < list.items.size(); ++i)
      list.items[i]->m_hookIndex[h] = static_cast<std::uint32_t>(i + 1);
    list.holes = 0;
  }
}

// ---- behaviours ------------------------------------------------------------

void World::Register(Behaviour* b) {
  // What earlier instances of the class taught is applied at once, so a new one never enters the
  // lists it can skip. The lookup uses the dynamic type, so b must be fully constructed.
  if (auto it = m_defaultHooksByClass.find(std::type_index(typeid(*b)));
      it != m_defaultHooksByClass.end())
    b->m_defaultHooks |= it->second;
  m_behaviours.push_back(b);
  // Place plus one, leaving 0 to mean unregistered: the first behaviour gets 1 and sits at
  // position 0. The hook indices work the same way.
  b->m_worldIndex = static_cast<std::uint32_t>(m_behaviours.size());
  for (int h = 0; h < Behaviour::kFrameHookCount; ++h) {
    if (b->m_defaultHooks & (1u << h)) continue;
    m_hooks[h].items.push_back(b);
    b->m_hookIndex[h] = static_cast<std::uint32_t>(m_hooks[h].items.size());
  }
}

void World::DropHook(Behaviour* b, int hook) {
  std::uint32_t& at = b->m_hookIndex[hook];
  if (!at) return;
  m_hooks[hook].items[at - 1] = nullptr;
  at = 0;
  ++m_hooks[hook].holes;
}

// A second call does nothing, because the first sets the index to 0.
void World::Unregister(Behaviour* b) {
  if (!b->m_worldIndex) return;
  m_behaviours[b->m_worldIndex - 1] = nullptr;
  b->m_worldIndex = 0;
  ++m_behaviourHoles;
  for (int h = 0; h < Behaviour::kFrameHookCount; ++h) DropHook(b, h);
}

std::size_t World::BehaviourCount() const { return m_behaviours.size() - m_behaviourHoles; }

void World::QueueStart(Behaviour* b) {
  if (b->m_started || b->m_startQueued) return;
  b->m_startQueued = true;
  m_pendingStarts.emplace_back(b);
}

// The rounds are capped at 16, so Start hooks that keep making objects cannot hang the frame; what
// is left over waits for the next call.
void World::RunPendingStarts() {
  // Start hooks may make objects whose own Start must also run first.
  for (int round = 0; round < 16 && !m_pendingStarts.empty(); ++round) {
    // Swapped out so that starts queued by a hook land in the other list, not the one being
    // walked.
    m_startScratch.swap(m_pendingStarts);
    for (auto& r : m_startScratch) {
      Behaviour* b = r.Get();
      if (!b) continue;
      b->m_startQueued = false;
      // A behaviour inactive at this moment drops out without its Start. Its queued flag is
      // already clear, so QueueStart can take it again later.
      if (b->m_started || !b->IsActiveAndEnabled()) continue;
      b->m_started = true;
      b->Start();
    }
    m_startScratch.clear();
  }
}

template <class Fn>
void World::ForEachSystem(Fn&& fn) {
  // By index: a hook may make the world's first system of some kind.
  for (std::size_t i = 0; i < m_systems.size(); ++i) fn(*m_systems[i].system);
}

template <class Fn>
void World::ForEachLive(int hook, Fn&& fn) {
  // Behaviours added during the pass wait for the next one. By index: a hook
  // may add behaviours (the list grows) or destroy some (their places empty).
  std::vector<Behaviour*>& items = m_hooks[hook].items;
  const std::size_t n = items.size();
  const unsigned bit = 1u << hook;
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = items[i];
    // Tested just before each call, so a behaviour switched off by an earlier hook of the same
    // pass is skipped.
    if (!b || !b->m_started || !b->m_enabled || !b->m_node->ActiveInHierarchy()) continue;
    fn(b);
    // The hook may have destroyed b. Its place is then null, and the first test fails before b is
    // read.
    if (items[i] == b && (b->m_defaultHooks & bit)) {
      DropHook(b, hook);
      std::uint8_t& known = m_defaultHooksByClass[std::type_index(typeid(*b))];
      if (!(known & bit)) {
        known |= static_cast<std::uint8_t>(bit);
        // Raised only when a class gains a new bit; the other instances are dropped at the next
        // CompactHookLists.
        m_hooksLearned = true;
      }
    }
  }
}

// ---- the frame -------------------------------------------------------------

void World::RunFixedStep() {
  // Repeated for every step, so a behaviour made in one step has its Start before the next step's
  // FixedUpdate.
  RunPendingStarts();
  ForEachLive(Behaviour::kFixedUpdateHook, [](Behaviour* b) { b->FixedUpdate(); });
  ForEachSystem([&](WorldSystem& s) { s.PhysicsStep(kFixedDeltaTime); });
  m_routines.ResumeFixedStep();
  // An event a step's routines raised (a run that arrived) wakes its waiters
  // in the same step, as the later phases do.
  m_routines.ResumeConditions();
}

void World::Tick(float dt) {
  g_current = this;
  m_inFrame = true;
  if (!std::isfinite(dt)) dt = 0;  // a broken clock must not poison game time
  // A negative step becomes 0, so unscaled time never runs backwards. The check for finite values
  // comes first because clamping does not remove a NaN.
  dt = std::clamp(dt, 0.0f, kMaxDeltaTime);
  m_unscaledDeltaTime = dt;
  m_unscaledTime += dt;
  dt *= TimeScale();
  m_deltaTime = dt;
  m_time += dt;
  ++m_frame;
  m_routines.BeginFrame(m_frame, m_time);

  // 1. Input: pointer down / drag / up reach their targets.
  ForEachSystem([&](WorldSystem& s) { s.PointerPhase(); });

  // 2. Physics at a fixed step; a slow frame drops the time it cannot catch up.
  m_accumulator += dt;
  int steps = 0;
  // The small tolerance lets a sum that rounding left just short of a step still count as one. The
  // subtraction can then end slightly below zero, which is reset to 0 after the loop.
  while (m_accumulator + 1e-7 >= kFixedDeltaTime && steps < kMaxStepsPerFrame) {
    RunFixedStep();
    m_accumulator -= kFixedDeltaTime;
    ++steps;
  }
  // At the cap at most one step is carried over: if three are still owed, two are dropped.
  if (steps == kMaxStepsPerFrame) m_accumulator = std::min<double>(m_accumulator, kFixedDeltaTime);
  if (m_accumulator < 0) m_accumulator = 0;

  // 3. Behaviours, then the routines waiting on frames and game time.
  RunPendingStarts();
  // ForEachLive skips behaviours that have not started, hence the pending starts just before. One
  // made during these updates starts in a later frame and gets no LateUpdate in this one.
  ForEachLive(Behaviour::kUpdateHook, [](Behaviour* b) { b->Update(); });
  m_routines.ResumeFrameAndTime();

  // 4. Tweens, animation, late update, drawing.
  // Routines waiting on events (a tween's end, an animation event) resume
  // right after the phase that made them happen.
  m_tweens.Update(dt, m_unscaledDeltaTime);
  m_routines.ResumeConditions();
  ForEachSystem([&](WorldSystem& s) { s.AnimationPhase(dt); });
  m_routines.ResumeConditions();
  ForEachLive(Behaviour::kLateUpdateHook, [](Behaviour* b) { b->LateUpdate(); });
  m_routines.ResumeConditions();
  ForEachSystem([&](WorldSystem& s) { s.RenderPhase(); });

  // 5. End of frame: its waits, then the destruction queue.
  m_routines.ResumeEndOfFrame();
  // Runs after the last hooks and waits, so nodes queued at any point of the frame stay usable
  // until here.
  FlushDestroys();
  m_inFrame = false;
}

// Goes through all registered behaviours by index: a hook may append some, which are not called
// this time, or leave null places. Unlike ForEachLive it does not ask whether Start has run.
void World::SendApplicationPause(bool paused) {
  const std::size_t n = m_behaviours.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Behaviour* b = m_behaviours[i]; b && b->IsActiveAndEnabled()) b->OnApplicationPause(paused);
}

// Walks the list under the same rules as SendApplicationPause.
void World::SendApplicationQuit() {
  const std::size_t n = m_behaviours.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Behaviour* b = m_behaviours[i]; b && b->IsActiveAndEnabled()) b->OnApplicationQuit();
}

}  // namespace engine
