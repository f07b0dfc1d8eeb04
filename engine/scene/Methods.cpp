/*
 * Maps each type's TypeInfo address to its callable methods, which registrars fill in and
 * MethodCall looks up by name when invoked.
 */
#include "engine/scene/Methods.h"

#include <map>

namespace engine {
namespace {
// A local static, so the table exists whenever the first registrar runs, whatever the order of
// static initialisation across files.
std::map<const TypeInfo*, std::vector<MethodInfo>>& Table() {
  static std::map<const TypeInfo*, std::vector<MethodInfo>> t;
  return t;
}
}  // namespace

BX_REGISTER_RECORD(MethodCall, BX_FIELD(component), BX_FIELD(method));

MethodRegistrar::MethodRegistrar(const TypeInfo& (*type)(), std::vector<MethodInfo> methods) {
  auto& list = Table()[&type()];
  // Appends, so several registrations for one type add up.
  list.insert(list.end(), methods.begin(), methods.end());
}

const MethodInfo* FindMethod(const TypeInfo& type, std::string_view name) {
  const auto& table = Table();
  // Walks from the type towards its bases, so a derived type's entry hides a base entry of the
  // same name.
  for (const TypeInfo* t = &type; t; t = t->base) {
    auto it = table.find(t);
    if (it == table.end()) continue;
    for (const MethodInfo& m : it->second)
      if (name == m.name) return &m;
  }
  return nullptr;
}

std::vector<std::string> MethodNames(const TypeInfo& type) {
  std::vector<std::string> out;
  const auto& table = Table();
  for (const TypeInfo* t = &type; t; t = t->base)
    if (auto it = table.find(t); it != table.end())
      for (const MethodInfo& m : it->second) out.emplace_back(m.name);
  return out;
}

void MethodCall::Invoke() const {
  Behaviour* b = component.Get();
  if (!b) return;
  if (const MethodInfo* m = FindMethod(b->Type(), method)) m->call(*b);
}

}  // namespace engine
