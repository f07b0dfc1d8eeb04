/*
 * A process-wide slot table that resolves an index and generation pair to an address. Add reuses
 * the most recently freed slot before growing the table, Remove raises the slot's generation, and
 * Find compares generations before it returns anything.
 */
#include "engine/base/ObjectId.h"

#include <vector>

namespace engine::objectregistry {
namespace {
struct Slot {
  void* object = nullptr;
  std::uint32_t generation = 1;
};
struct Registry {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: it means none
  std::vector<std::uint32_t> free;
  std::size_t live = 0;
};
Registry& Reg() {
  static Registry r;
  return r;
}
}  // namespace

ObjectId Add(void* object) {
  Registry& r = Reg();
  std::uint32_t index;
  if (!r.free.empty()) {
    index = r.free.back();
    r.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(r.slots.size());
    r.slots.push_back({});
  }
  r.slots[index].object = object;
  ++r.live;
  return {index, r.slots[index].generation};
}

// Expects a live id, once per object: the id is used without a check.
void Remove(ObjectId id) {
  Registry& r = Reg();
  Slot& s = r.slots[id.index];
  s.object = nullptr;
  // An old id {5, 1} stops matching once slot 5 moves to generation 2.
  ++s.generation;
  r.free.push_back(id.index);
  --r.live;
}

void* Find(ObjectId id) {
  if (!id.index) return nullptr;
  Registry& r = Reg();
  if (id.index >= r.slots.size()) return nullptr;
  const Slot& s = r.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

std::size_t LiveCount() { return Reg().live; }

}  // namespace engine::objectregistry
