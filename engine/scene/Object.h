#pragma once
// Identity for scene objects (nodes and behaviours) and checked references.
//
// Every object gets a slot in one registry; destroying it bumps the slot's
// generation, so a Ref kept past the object's life reads as none instead of
// dangling. Code that keeps a pointer to a scene object beyond one call keeps
// a Ref.
#include <cstdint>
#include <type_traits>

#include "engine/base/ObjectId.h"

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId Id() const { return m_id; }

 private:
  ObjectId m_id;
};

// The object behind an id, or nullptr once it is gone.
Object* LookupObject(ObjectId id);
// Number of live objects, for leak checks in tests.
std::size_t LiveObjectCount();

// Untyped part of a Ref; the field registry works on this.
class RefBase {
 public:
  constexpr RefBase() = default;
  explicit RefBase(const Object* o) : m_id(o ? o->Id() : ObjectId{}) {}
  ObjectId Id() const { return m_id; }
  void SetId(ObjectId id) { m_id = id; }
  Object* GetObject() const { return LookupObject(m_id); }

 protected:
  ObjectId m_id;
};

template <class T>
class Ref : public RefBase {
 public:
  constexpr Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : RefBase(p) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : RefBase(other.Get()) {}

  T* Get() const { return static_cast<T*>(GetObject()); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return m_id == o.m_id; }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { m_id = {}; }
};

}  // namespace engine
