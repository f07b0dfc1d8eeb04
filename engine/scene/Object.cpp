#include "engine/scene/Object.h"

#include <vector>

namespace engine {
namespace {
struct Slot {
  Object* object = nullptr;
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

Object::Object() {
  Registry& r = Reg();
  std::uint32_t index;
  if (!r.free.empty()) {
    index = r.free.back();
    r.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(r.slots.size());
    r.slots.push_back({});
  }
  r.slots[index].object = this;
  m_id = {index, r.slots[index].generation};
  ++r.live;
}

Object::~Object() {
  Registry& r = Reg();
  Slot& s = r.slots[m_id.index];
  s.object = nullptr;
  ++s.generation;
  r.free.push_back(m_id.index);
  --r.live;
}

Object* LookupObject(ObjectId id) {
  if (!id.index) return nullptr;
  Registry& r = Reg();
  if (id.index >= r.slots.size()) return nullptr;
  const Slot& s = r.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

std::size_t LiveObjectCount() { return Reg().live; }

}  // namespace engine
