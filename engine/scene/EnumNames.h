#pragma once
// Names of enum values for content, so a file can say "Locked" instead of 0.
// The field registry records each enum field's C++ type, which keys the
// table of names.
//
// In a .cpp of the module that declares the enum:
//   BX_ENUM_NAMES(JointMotion, {"Locked", JointMotion::Locked}, {"Free", JointMotion::Free});
#include <initializer_list>
#include <map>
#include <typeindex>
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
  using Key = std::type_index;

  template <class E>
  static bool Register(std::initializer_list<std::pair<std::string_view, E>> names) {
    std::vector<EnumName>& list = Table()[KeyOf<E>()];
    list.clear();
    for (const auto& [name, value] : names) list.push_back({name, static_cast<int>(value)});
    return true;
  }

  // The names of the enum behind a field (or list of enums), or nullptr.
  static const std::vector<EnumName>* Find(const FieldInfo& field) {
    if (!field.enumType) return nullptr;
    auto& table = Table();
    auto it = table.find(Key(*field.enumType));
    return it == table.end() ? nullptr : &it->second;
  }

  template <class E>
  static Key KeyOf() {
    return Key(typeid(E));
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
