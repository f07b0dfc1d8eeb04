#pragma once
// Scene objects are reused, never destroyed: one pool per template, keyed by
// the template's name, holding idle copies as inactive children of the
// manager's node.
#include <deque>
#include <string>
#include <vector>

#include "engine/scene/Instance.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"

namespace Vorn {

using engine::Ref;
using engine::SceneNode;

class VornObjectPoolManager;

// One pool. Content may pre-configure pools with a template and an amount.
struct VornObjectPoolItem {
  BX_RECORD(VornObjectPoolItem)

  Ref<SceneNode> objectPool;  // the template
  int amount = 0;
  std::string tag;
  // Idle copies, oldest first. A vector: taking the front shifts a few
  // handles but never allocates once the pool is warm.
  std::vector<Ref<SceneNode>> pools;

  VornObjectPoolItem() = default;
  VornObjectPoolItem(VornObjectPoolManager* manager, SceneNode* templ, int amount = 0);

  const std::string& Tag() const { return tag; }
  const std::vector<Ref<SceneNode>>& Pools() const { return pools; }
  void SetPools(std::vector<Ref<SceneNode>> list) { pools = std::move(list); }

  void Init(SceneNode* templ, int amount);
  void Init(int amount) { Init(objectPool.Get(), amount); }
  // A new prepared copy, not put on the idle list; nullptr without a template.
  SceneNode* CreateObject();
  // New copies, each also appended to the idle list; empty without a template.
  std::vector<SceneNode*> CreateObjects(int amount);
  SceneNode* Sqawn(SceneNode* parent = nullptr);
  void Recycle(SceneNode* object);
  void SetValuePool(SceneNode* object);
  void AddPools(const std::vector<SceneNode*>& list);

  VornObjectPoolManager* manager = nullptr;  // set by the manager
};

class VornObjectPoolManager : public engine::Behaviour {
  BX_BEHAVIOUR(VornObjectPoolManager)
 public:
  static constexpr engine::InstanceOf<VornObjectPoolManager> Instance{};

  // A deque, so a pool found by one call stays put while others are added.
  std::deque<VornObjectPoolItem> ObjectPoolItems;

  SceneNode* Sqawn(SceneNode* templ, SceneNode* parent = nullptr);
  void Recycle(SceneNode* object);
  VornObjectPoolItem* InitObjectPool(SceneNode* templ, int amount = 0);
  static const std::string& GetTag(const SceneNode* object) { return object->Name(); }
  VornObjectPoolItem* GetObjectPoolItem(std::string_view tag);

  void Awake() override;

 private:
  VornObjectPoolItem& FindOrCreate(SceneNode* templ);
};

// What the game calls.
struct VornObjectPoolFunc {
  static SceneNode* Sqawn(SceneNode* templ, SceneNode* parent = nullptr) {
    return VornObjectPoolManager::Instance ? VornObjectPoolManager::Instance->Sqawn(templ, parent)
                                           : nullptr;
  }
  // The behaviour of type T on a copy spawned without a parent, or nullptr.
  template <class T>
  static T* Sqawn(SceneNode* templ) {
    SceneNode* n = Sqawn(templ, nullptr);
    return n ? n->GetComponent<T>() : nullptr;
  }
  template <class T>
  static T* Sqawn(const engine::Behaviour* templ) {
    return templ ? Sqawn<T>(templ->Node()) : nullptr;
  }
  static void Recycle(SceneNode* object) {
    if (VornObjectPoolManager::Instance && object) VornObjectPoolManager::Instance->Recycle(object);
  }
  // The template an object's pool copies, or nullptr.
  static const SceneNode* TemplateOf(const SceneNode* object) {
    VornObjectPoolManager* m = VornObjectPoolManager::Instance;
    VornObjectPoolItem* item = m && object ? m->GetObjectPoolItem(object->Name()) : nullptr;
    return item ? item->objectPool.Get() : nullptr;
  }
};

}  // namespace Vorn
