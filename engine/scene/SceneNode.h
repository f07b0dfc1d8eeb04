#pragma once
// A node of the scene tree: name, active flag, transform relative to its
// parent, ordered children and components. Nodes are made and destroyed
// through the World; a parent owns its children and a node its components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace engine {

class World;

class SceneNode final : public Object {
 public:
  ~SceneNode() override;

  World& GetWorld() const { return *m_world; }
  const std::string& Name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  int Layer() const { return m_layer; }
  void SetLayer(int layer) { m_layer = layer; }

  // ---- hierarchy
  // nullptr for a scene root.
  SceneNode* Parent() const;
  // Re-parents keeping the world position, rotation and scale (or the local
  // values with worldPositionStays = false). nullptr makes it a scene root.
  void SetParent(SceneNode* parent, bool worldPositionStays = true);
  std::size_t ChildCount() const { return m_children.size(); }
  SceneNode* Child(std::size_t i) const { return m_children[i].get(); }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const SceneNode* ancestor) const;
  // A direct child by name, or a path of names below this node ("arm/hand").
  SceneNode* Find(std::string_view path) const;
  // The first node of that name anywhere below, depth first.
  SceneNode* FindDeep(std::string_view name) const;

  // ---- active state
  bool ActiveSelf() const { return m_activeSelf; }
  bool ActiveInHierarchy() const { return m_activeInHierarchy; }
  void SetActive(bool active);

  // ---- transform
  Vec3 LocalPosition() const { return m_localPosition; }
  Quat LocalRotation() const { return m_localRotation; }
  Vec3 LocalScale() const { return m_localScale; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  Vec3 LocalEulerAngles() const { return m_localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }

  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 LossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
  // Bumped on every change of this node's world transform (parents included);
  // lets physics and rendering skip unchanged nodes.
  std::uint64_t TransformVersion() const;

  // ---- components
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto* c = new T(std::forward<Args>(args)...);
    Attach(std::unique_ptr<Behaviour>(c));
    return c;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : m_components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_destroyQueued) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : m_components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_destroyQueued) out.push_back(t);
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& ch : m_children)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    GetComponents(out);
    for (const auto& ch : m_children) ch->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneNode* n = this; n; n = n->Parent())
      if (T* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  std::size_t ComponentCount() const { return m_components.size(); }
  Behaviour* Component(std::size_t i) const { return m_components[i].get(); }

  // Adds an already made behaviour (content loading, instantiation).
  Behaviour* Attach(std::unique_ptr<Behaviour> behaviour);

 private:
  friend class World;
  SceneNode(World& world, std::string name);

  void MarkTransformDirty();
  void UpdateWorldCache() const;
  // fromParent: part of an activation change that began higher up, which
  // does the once-per-change work (killing tweens) itself.
  void PropagateActive(bool fromParent = false);
  void ApplyActivation(bool nowActive, bool fromParent = false);
  void ApplyActivationTree(bool nowActive);
  // Awake (once) and OnEnable for a behaviour of a node now active.
  void WakeBehaviour(Behaviour* b);

  World* m_world;
  std::string m_name;
  int m_layer = 0;
  SceneNode* m_parent = nullptr;  // the world's hidden root for scene roots
  std::vector<std::unique_ptr<SceneNode>> m_children;
  std::vector<std::unique_ptr<Behaviour>> m_components;
  bool m_activeSelf = true;
  bool m_activeInHierarchy = false;
  bool m_destroyQueued = false;

  Vec3 m_localPosition;
  Quat m_localRotation;
  Vec3 m_localScale = Vec3::One();

  mutable bool m_worldDirty = true;
  mutable Vec3 m_worldPosition;
  mutable Quat m_worldRotation;
  mutable Vec3 m_worldScale = Vec3::One();
  mutable std::uint64_t m_transformVersion = 1;
};

}  // namespace engine
