#pragma once
// Names of enum values for content, so a file can say "Locked" instead of 0.
// The field registry knows an enum field only by its read and write
// functions; those are made once per enum type, so they identify it.
//
// In a .cpp of the module that declares the enum (header only, no link
// dependency on the content module):
//   BX_ENUM_NAMES(JointMotion, {"Locked", JointMotion::Locked}, {"Free", JointMotion::Free});
#include <initializer_list>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace engine {

struct EnumName {
  std::string_view name;
  int value;
};

class EnumNames {
 public:
  using Key = void (*)(void*, int);

  template <class E>
  static bool Register(std::initializer_list<std::pair<std::string_view, E>> names) {
    std::vector<EnumName>& list = Table()[KeyOf<E>()];
    list.clear();
    for (const auto& [name, value] : names) list.push_back({name, static_cast<int>(value)});
    return true;
  }

  // The names of the enum behind a field (or list of enums), or nullptr.
  static const std::vector<EnumName>* Find(const FieldInfo& field) {
    auto& table = Table();
    auto it = table.find(field.setEnum);
    return it == table.end() ? nullptr : &it->second;
  }

  template <class E>
  static Key KeyOf() {
    FieldInfo probe;
    detail::FillElement<E>(probe);
    return probe.setEnum;
  }

 private:
  static std::map<Key, std::vector<EnumName>>& Table() {
    static std::map<Key, std::vector<EnumName>> table;
    return table;
  }
};

}  // namespace engine

#define BX_ENUM_NAMES(E, ...)                                              \
  static const bool BX_CAT(bx_enum_names_, __COUNTER__) [[maybe_unused]] = \
      ::engine::EnumNames::Register<E>({__VA_ARGS__})
