#include "game/framework/VornObjectPool.h"

#include <algorithm>

namespace Vorn {

BX_REGISTER_RECORD(VornObjectPoolItem, BX_FIELD(objectPool), BX_FIELD(amount));
BX_REGISTER(VornObjectPoolManager, engine::Behaviour, BX_FIELD(ObjectPoolItems));

// ---- one pool ----------------------------------------------------------------

VornObjectPoolItem::VornObjectPoolItem(VornObjectPoolManager* m, SceneNode* templ, int count)
    : manager(m) {
  Init(templ, count);
}

void VornObjectPoolItem::Init(SceneNode* templ, int count) {
  objectPool = templ;
  // Set before any copy is made, because SetValuePool writes the tag into each copy's name.
  tag = templ ? templ->Name() : std::string();
  // The count is a target for idle copies, not an addition: with 3 idle, a count of 5 makes 2 more
  // and a count of 2 makes none.
  int missing = count - static_cast<int>(pools.size());
  if (missing > 0) CreateObjects(missing);
}

// The new copy comes back parked and inactive, and isn't listed: CreateObjects adds it to the
// pool, while Sqawn hands it straight out.
SceneNode* VornObjectPoolItem::CreateObject() {
  SceneNode* templ = objectPool.Get();
  if (!templ || !manager) return nullptr;
  SceneNode* copy = manager->GetWorld().Instantiate(*templ);
  SetValuePool(copy);
  return copy;
}

std::vector<SceneNode*> VornObjectPoolItem::CreateObjects(int count) {
  std::vector<SceneNode*> made;
  if (!objectPool) return made;
  for (int i = 0; i < count; ++i) {
    SceneNode* copy = CreateObject();
    if (!copy) break;
    pools.emplace_back(copy);
    made.push_back(copy);
  }
  return made;
}

SceneNode* VornObjectPoolItem::Sqawn(SceneNode* parent) {
  SceneNode* copy = nullptr;
  // Idle copies destroyed behind the pool's back are skipped.
  while (!copy && !pools.empty()) {
    copy = pools.front().Get();
    pools.erase(pools.begin());
  }
  if (!copy) copy = CreateObject();
  if (!copy) return nullptr;
  copy->SetActive(true);
  // Without a parent, a copy stays where parking left it, under the manager's node.
  if (parent) copy->SetParent(parent, true);
  return copy;
}

void VornObjectPoolItem::Recycle(SceneNode* object) {
  if (!object) return;
  // Only an idle copy under the manager can be listed already; the common case, a copy coming
  // back from use, skips the search (which made a reset of a big level grow with its square).
  const bool idle = !object->ActiveSelf() && manager && object->Parent() == manager->Node();
  const engine::ObjectId id = object->Id();
  bool listed = idle && std::any_of(pools.begin(), pools.end(),
                                    [id](const Ref<SceneNode>& r) { return r.Id() == id; });
  if (!listed) pools.emplace_back(object);
  SetValuePool(object);
}

void VornObjectPoolItem::SetValuePool(SceneNode* object) {
  if (!object || !manager) return;
  object->SetParent(manager->Node(), true);
  object->SetLocalPosition({0, 0, 0});
  // A copy comes back as its template stands: a hand that turned it or a
  // tween that shrank it in its last life must not carry into the next one
  // (the hero's sword and a floor's sword are copies of one template).
  if (const SceneNode* templ = objectPool.Get(); templ && templ != object) {
    object->SetLocalRotation(templ->LocalRotation());
    object->SetLocalScale(templ->LocalScale());
  }
  object->SetName(tag);
  object->SetActive(false);
}

void VornObjectPoolItem::AddPools(const std::vector<SceneNode*>& list) {
  for (SceneNode* n : list) pools.emplace_back(n);
  for (auto& r : pools)
    if (SceneNode* n = r.Get()) SetValuePool(n);
}

// ---- the manager ---------------------------------------------------------------

void VornObjectPoolManager::Awake() {
  for (auto& item : ObjectPoolItems) {
    item.manager = this;
    item.Init(item.objectPool.Get(), item.amount);
  }
}

VornObjectPoolItem* VornObjectPoolManager::GetObjectPoolItem(std::string_view tag) {
  for (auto& item : ObjectPoolItems)
    if (item.tag == tag) return &item;
  return nullptr;
}

// A name not seen before gets an empty pool with this node as its template. Different templates of
// the same name share the first one's pool.
VornObjectPoolItem& VornObjectPoolManager::FindOrCreate(SceneNode* templ) {
  if (VornObjectPoolItem* item = GetObjectPoolItem(templ->Name())) return *item;
  ObjectPoolItems.emplace_back(this, templ, 0);
  return ObjectPoolItems.back();
}

SceneNode* VornObjectPoolManager::Sqawn(SceneNode* templ, SceneNode* parent) {
  if (!templ) return nullptr;
  return FindOrCreate(templ).Sqawn(parent);
}

void VornObjectPoolManager::Recycle(SceneNode* object) {
  if (!object) return;
  FindOrCreate(object).Recycle(object);
}

VornObjectPoolItem* VornObjectPoolManager::InitObjectPool(SceneNode* templ, int amount) {
  if (!templ) return nullptr;
  VornObjectPoolItem& item = FindOrCreate(templ);
  // An existing pool keeps its own template here; only its idle count is topped up to the amount.
  item.Init(item.objectPool.Get(), amount);
  return &item;
}

}  // namespace Vorn
