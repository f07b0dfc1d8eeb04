/*
 * Adds each object to the registry on construction and removes it on destruction, so ids can be
 * looked up.
 */
#include "engine/scene/Object.h"

namespace engine {

Object::Object() : m_id(objectregistry::Add(this)) {}

Object::~Object() { objectregistry::Remove(m_id); }

Object* LookupObject(ObjectId id) { return static_cast<Object*>(objectregistry::Find(id)); }

std::size_t LiveObjectCount() { return objectregistry::LiveCount(); }

}  // namespace engine
