#pragma once
// Checked identity of scene objects. Every node and behaviour takes a slot
// here; destroying it bumps the slot's generation, so an id kept past the
// object's life reads as gone even when the slot is reused. Modules below the
// scene (tweens) hold ids to know whether what they serve is still there.
#include <concepts>
#include <cstddef>
#include <cstdint>

namespace engine {

struct ObjectId {
  std::uint32_t index = 0;  // 0: none
  std::uint32_t generation = 0;
  constexpr bool operator==(const ObjectId&) const = default;
  constexpr explicit operator bool() const { return index != 0; }
};

namespace objectregistry {
ObjectId Add(void* object);
void Remove(ObjectId id);
// The address registered under a live id, or nullptr.
void* Find(ObjectId id);
std::size_t LiveCount();
}  // namespace objectregistry

// A none id is never alive.
inline bool IsAlive(ObjectId id) { return objectregistry::Find(id) != nullptr; }

// Anything that names a checked object: an id, a Ref, or a pointer to an
// object (nullptr gives none). Callback owners are taken this way.
template <class T>
concept HasObjectId = requires(const T& t) {
  { t.Id() } -> std::convertible_to<ObjectId>;
};

constexpr ObjectId OwnerId(ObjectId id) { return id; }
inline ObjectId OwnerId(std::nullptr_t) { return {}; }
template <HasObjectId T>
ObjectId OwnerId(const T& t) {
  return t.Id();
}
template <HasObjectId T>
ObjectId OwnerId(const T* t) {
  return t ? t->Id() : ObjectId{};
}

}  // namespace engine
