#include "engine/scene/SceneNode.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
// Shared by all nodes; the first change takes 2, so it differs from a new node's initial version
// of 1.
std::uint64_t g_transformCounter = 1;

// A near-zero divisor yields 0, so a parent flattened on one axis doesn't put infinities into its
// children's local values.
float SafeDiv(float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; }
Vec3 SafeDiv(Vec3 a, Vec3 b) { return {SafeDiv(a.x, b.x), SafeDiv(a.y, b.y), SafeDiv(a.z, b.z)}; }
}  // namespace

SceneNode::SceneNode(World& world, std::string name) : m_world(&world), m_name(std::move(name)) {}

SceneNode::~SceneNode() {
  // Children and components go with the node; the world has already run
  // their OnDisable/OnDestroy hooks and unregistered them.
  m_components.clear();
  m_children.clear();
}

SceneNode* SceneNode::Parent() const {
  return (m_parent && m_parent->m_parent) ? m_parent : nullptr;  // the hidden root has no parent
}

// Strict: a node is not its own child, which is why SetParent tests target == this separately.
bool SceneNode::IsChildOf(const SceneNode* ancestor) const {
  for (const SceneNode* n = m_parent; n; n = n->m_parent)
    if (n == ancestor) return true;
  return false;
}

void SceneNode::SetParent(SceneNode* parent, bool worldPositionStays) {
  SceneNode* target = parent ? parent : m_world->m_root.get();
  if (target == m_parent || !m_parent) return;  // the hidden root never moves
  if (target == this || target->IsChildOf(this)) {
    Log::Error("SetParent: a node cannot become its own descendant (" + m_name + ")");
    return;
  }
  // Read before the move, while the old parent chain still defines them. This also cleans the
  // cache, so the later MarkTransformDirty isn't cut short by an already dirty flag.
  Vec3 worldPos = Position();
  Quat worldRot = Rotation();
  Vec3 worldScale = LossyScale();

  auto& siblings = m_parent->m_children;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const auto& c) { return c.get() == this; });
  // Ownership is taken out first; erasing a filled slot would destroy this node.
  std::unique_ptr<SceneNode> self = std::move(*it);
  siblings.erase(it);
  target->m_children.push_back(std::move(self));
  m_parent = target;

  if (worldPositionStays) {
    // Solves the world formula for the local values. With an unrotated target at x = 10 and scale
    // 2, world x = 14 becomes local (14 - 10) / 2 = 2.
    Vec3 ps = target->LossyScale();
    Quat pr = target->Rotation();
    m_localScale = SafeDiv(worldScale, ps);
    m_localRotation = (pr.Inverse() * worldRot).Normalized();
    m_localPosition = SafeDiv(pr.Inverse() * (worldPos - target->Position()), ps);
  }
  MarkTransformDirty();
  // The new parent may be in another active state, so hooks can run before SetParent returns.
  PropagateActive();
}

int SceneNode::SiblingIndex() const {
  if (!m_parent) return 0;
  const auto& s = m_parent->m_children;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i].get() == this) return static_cast<int>(i);
  return 0;
}

void SceneNode::SetSiblingIndex(int index) {
  if (!m_parent) return;
  auto& s = m_parent->m_children;
  int from = SiblingIndex();
  // The index is the final position, since the node is removed before reinsertion: moving A to 2
  // in [A, B, C] leaves [B, C], then [B, C, A].
  int to = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
  if (from == to) return;
  std::unique_ptr<SceneNode> self = std::move(s[from]);
  s.erase(s.begin() + from);
  s.insert(s.begin() + to, std::move(self));
}

// Follows the first live match at each level without backtracking, so a second "arm" is not tried
// if the first has no "hand". An empty path gives nullptr.
SceneNode* SceneNode::Find(std::string_view path) const {
  const SceneNode* node = this;
  while (!path.empty() && node) {
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    const SceneNode* next = nullptr;
    for (const auto& c : node->m_children)
      if (c->m_name == head && !c->m_destroyQueued) {
        next = c.get();
        break;
      }
    node = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return node == this ? nullptr : const_cast<SceneNode*>(node);
}

SceneNode* SceneNode::FindDeep(std::string_view name) const {
  for (const auto& c : m_children) {
    if (c->m_name == name && !c->m_destroyQueued) return c.get();
    if (SceneNode* n = c->FindDeep(name)) return n;
  }
  return nullptr;
}

void SceneNode::SetActive(bool active) {
  if (m_activeSelf == active) return;
  m_activeSelf = active;
  PropagateActive();
}

void SceneNode::PropagateActive(bool fromParent) {
  bool now = m_activeSelf && m_parent && m_parent->m_activeInHierarchy;
  if (now != m_activeInHierarchy) ApplyActivation(now, fromParent);
}

namespace {
// Tweens of this node and everything below it (all inactive now).
void KillTweensBelow(TweenManager& tweens, const SceneNode& node) {
  tweens.KillDeactivated(node.Id());
  for (std::size_t i = 0; i < node.ComponentCount(); ++i)
    tweens.KillDeactivated(node.Component(i)->Id());
  for (std::size_t i = 0; i < node.ChildCount() && tweens.ObjectTweenCount() > 0; ++i)
    KillTweensBelow(tweens, *node.Child(i));
}
}  // namespace

void SceneNode::WakeBehaviour(Behaviour* b) {
  World::CurrentScope current(*m_world);
  if (!b->m_awoken) {
    b->m_awoken = true;
    // In the services before its own Awake, which may already be asked for it.
    if (auto hook = b->Type().instanceHook) hook(*b, true);
    b->Awake();
  }
  // Awake may have deactivated the node or disabled the behaviour.
  if (b->m_enabled && m_activeInHierarchy && !b->m_enabledCalled) {
    b->m_enabledCalled = true;
    b->OnEnable();
    m_world->QueueStart(b);
  }
}

void SceneNode::ApplyActivation(bool nowActive, bool fromParent) {
  if (nowActive || fromParent) {
    ApplyActivationTree(nowActive);
    return;
  }
  // Going inactive stops the subtree's tweens with its routines: a node sent
  // back to the pool must not keep moving.
  Ref<SceneNode> self(this);
  ApplyActivationTree(false);
  if (self && !m_activeInHierarchy && m_world->Tweens().ObjectTweenCount() > 0)
    KillTweensBelow(m_world->Tweens(), *this);
}

void SceneNode::ApplyActivationTree(bool nowActive) {
  // Set before any hook runs, so hooks see the new state and the loops can notice a reversal.
  m_activeInHierarchy = nowActive;
  // Index loops: hooks may add components or children while we walk.
  for (std::size_t i = 0; i < m_components.size() && m_activeInHierarchy == nowActive; ++i) {
    Behaviour* b = m_components[i].get();
    if (nowActive) {
      WakeBehaviour(b);
    } else {
      if (b->m_enabledCalled) {
        b->m_enabledCalled = false;
        b->OnDisable();
      }
      // Also reached by behaviours whose OnEnable never ran, as they may still own routines.
      b->StopAllRoutines();
    }
  }
  if (m_activeInHierarchy != nowActive) return;  // a hook flipped us back
  // A hook may move a child out from under us, which shifts the ones after
  // it; another pass picks up any that were skipped (passes over children
  // already in the right state change nothing).
  for (int pass = 0; pass < 8; ++pass) {
    // If A's hook moves it out of [A, B, C], index 1 is now C and B is skipped; the changed count
    // forces another pass. The pass limit ends the loop even if hooks keep changing things.
    std::size_t count = m_children.size();
    bool changed = false;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
      SceneNode* c = m_children[i].get();
      bool before = c->m_activeInHierarchy;
      c->PropagateActive(true);
      changed |= before != c->m_activeInHierarchy || m_children.size() != count;
    }
    if (!changed || m_activeInHierarchy != nowActive) break;
  }
}

Behaviour* SceneNode::Attach(std::unique_ptr<Behaviour> behaviour) {
  Behaviour* b = behaviour.get();
  // Node link, ownership and registration come before waking, so Awake can already use them. On an
  // inactive node, Awake waits for the first activation.
  b->m_node = this;
  m_components.push_back(std::move(behaviour));
  m_world->Register(b);
  if (m_activeInHierarchy) WakeBehaviour(b);
  return b;
}

// ---- transform ------------------------------------------------------------

void SceneNode::MarkTransformDirty() {
  // A clean node always has clean ancestors, so a dirty one has dirty
  // descendants: no need to walk further down.
  if (m_worldDirty) return;
  m_worldDirty = true;
  // Taken only on going from clean to dirty, so several edits between reads share one version.
  m_transformVersion = ++g_transformCounter;
  for (auto& c : m_children) c->MarkTransformDirty();
}

void SceneNode::UpdateWorldCache() const {
  if (!m_worldDirty) return;
  if (m_parent) {
    // Recursion stops at the first clean ancestor. Then, with an unrotated parent at x = 10 and
    // scale 2, local x = 3 gives 10 + 2 * 3 = 16.
    m_parent->UpdateWorldCache();
    m_worldScale = Vec3::Scale(m_parent->m_worldScale, m_localScale);
    m_worldRotation = (m_parent->m_worldRotation * m_localRotation).Normalized();
    m_worldPosition =
        m_parent->m_worldPosition +
        m_parent->m_worldRotation * Vec3::Scale(m_parent->m_worldScale, m_localPosition);
  } else {
    m_worldScale = m_localScale;
    m_worldRotation = m_localRotation;
    m_worldPosition = m_localPosition;
  }
  m_worldDirty = false;
}

void SceneNode::SetLocalPosition(Vec3 p) {
  m_localPosition = p;
  MarkTransformDirty();
}
void SceneNode::SetLocalRotation(Quat q) {
  m_localRotation = q.Normalized();
  MarkTransformDirty();
}
void SceneNode::SetLocalScale(Vec3 s) {
  m_localScale = s;
  MarkTransformDirty();
}

Vec3 SceneNode::Position() const {
  UpdateWorldCache();
  return m_worldPosition;
}
Quat SceneNode::Rotation() const {
  UpdateWorldCache();
  return m_worldRotation;
}
Vec3 SceneNode::LossyScale() const {
  UpdateWorldCache();
  return m_worldScale;
}
std::uint64_t SceneNode::TransformVersion() const {
  // Cleaning the cache arms the next bump; on a node left dirty, later edits would not change the
  // version.
  UpdateWorldCache();
  return m_transformVersion;
}

void SceneNode::SetPosition(Vec3 p) {
  if (!m_parent) return SetLocalPosition(p);
  Quat pr = m_parent->Rotation();
  // Inverts the formula in UpdateWorldCache: subtract the parent's position, undo its rotation,
  // then divide by its scale.
  SetLocalPosition(SafeDiv(pr.Inverse() * (p - m_parent->Position()), m_parent->LossyScale()));
}

void SceneNode::SetRotation(Quat q) {
  if (!m_parent) return SetLocalRotation(q);
  SetLocalRotation(m_parent->Rotation().Inverse() * q);
}

Vec3 SceneNode::TransformPoint(Vec3 local) const {
  UpdateWorldCache();
  return m_worldPosition + m_worldRotation * Vec3::Scale(m_worldScale, local);
}

Vec3 SceneNode::InverseTransformPoint(Vec3 world) const {
  UpdateWorldCache();
  // Undoes TransformPoint's steps in reverse order; an axis with zero scale comes back as 0.
  return SafeDiv(m_worldRotation.Inverse() * (world - m_worldPosition), m_worldScale);
}

}  // namespace engine
