/*
 * Keeps one program-wide table from behaviour type name to the function that returns its field
 * table, filled by registrars during static initialisation and read later by name or as a whole.
 * Field lookup, type tests and field copying follow the base chain from the derived type upwards.
 */
#include "engine/scene/TypeInfo.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace engine {
namespace {
// Built on first call, so a registrar in another source file can use it whatever order static
// objects are initialised in.
std::map<std::string, const TypeInfo& (*)(), std::less<>>& Registry() {
  static std::map<std::string, const TypeInfo& (*)(), std::less<>> r;
  return r;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  // The most derived table is searched first, so its field hides a base field of the same name.
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (fieldName == f.name) return &f;
  return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

TypeRegistrar::TypeRegistrar(const TypeInfo& (*get)()) {
  auto [it, added] = Registry().emplace(get().name, get);
  if (added || it->second == get) return;
  // Content names types by name alone: two types under one name would load
  // whichever registered last. This runs before main, so no log sink yet.
  std::fprintf(stderr,
               "brawnix: two behaviour types are registered under the name \"%s\"; "
               "give one of them another name\n",
               get().name.c_str());
  std::abort();
}

const TypeInfo* FindBehaviourType(std::string_view name) {
  auto& r = Registry();
  auto it = r.find(name);
  return it == r.end() ? nullptr : &it->second();
}

std::vector<const TypeInfo*> AllBehaviourTypes() {
  std::vector<const TypeInfo*> out;
  for (auto& [name, get] : Registry()) out.push_back(&get());
  return out;
}

void CopyFields(const TypeInfo& type, void* dst, const void* src) {
  for (const TypeInfo* t = &type; t; t = t->base)
    for (const auto& f : t->fields) f.copy(f.ptr(dst), f.ptr(const_cast<void*>(src)));
}

}  // namespace engine
