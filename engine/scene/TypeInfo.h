#pragma once
// The field registry: one small table per behaviour or record type that names
// its content-set fields. It serves three jobs: loading templates from JSON
// (content), copying behaviours on Instantiate (with references inside the
// copied tree remapped), and debug dumps.
//
// In a header:
//   class Spinner : public engine::Behaviour {
//     BX_BEHAVIOUR(Spinner)
//    public:
//     float speed = 1;
//     engine::Ref<engine::SceneNode> target;
//   };
// In the .cpp, one short line per field:
//   BX_REGISTER(Spinner, engine::Behaviour,
//     BX_FIELD(speed),
//     BX_FIELD(target));
//
// Plain records used inside behaviours (a struct in a list, say) use
// BX_RECORD(T) in the struct and BX_REGISTER_RECORD(T, fields...) in a .cpp.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class Behaviour;
class SceneNode;
struct TypeInfo;

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Vec3,
  Quat,
  Color,
  Enum,
  NodeRef,       // Ref<SceneNode>
  BehaviourRef,  // Ref<T> for a behaviour type T
  Record,        // a struct with its own TypeInfo
  List,          // std::vector of any of the above
};

struct FieldInfo {
  const char* name = "";
  FieldKind kind = FieldKind::Int;
  FieldKind elemKind = FieldKind::Int;  // for List
  // Address of the field inside its owner (a behaviour or a record).
  void* (*ptr)(void* owner) = nullptr;
  // Copies the whole field value from one owner's field to another's.
  void (*copy)(void* dstField, const void* srcField) = nullptr;
  // Lists: element count, resize, address of element i.
  std::size_t (*listSize)(const void* list) = nullptr;
  void (*listResize)(void* list, std::size_t n) = nullptr;
  void* (*listAt)(void* list, std::size_t i) = nullptr;
  // Enums (kind or elemKind Enum): read and write as int.
  int (*getEnum)(const void* field) = nullptr;
  void (*setEnum)(void* field, int value) = nullptr;
  const std::type_info* enumType = nullptr;  // keys the enum's names (EnumNames.h)
  // Behaviour references: whether an object fits the field's type.
  bool (*accepts)(const Object* o) = nullptr;
  // Records: the record's own table.
  const TypeInfo* (*recordType)() = nullptr;
  // The element's C++ type name for errors ("Soul", "float").
  const char* refTypeName = "";
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::vector<FieldInfo> fields;
  // Makes a fresh default instance; nullptr for abstract types and records.
  Behaviour* (*create)() = nullptr;
  bool isRecord = false;
  // For a type with a `static constexpr engine::InstanceOf<T> Instance` (Instance.h): puts the
  // behaviour in its world's services as it wakes (arriving) and takes it out as it is destroyed.
  void (*instanceHook)(Behaviour&, bool arriving) = nullptr;

  // The field by name, searching base types too.
  const FieldInfo* FindField(std::string_view fieldName) const;
  bool IsA(const TypeInfo& other) const;
};

// Behaviour types by name, for content.
const TypeInfo* FindBehaviourType(std::string_view name);
std::vector<const TypeInfo*> AllBehaviourTypes();

// Registers a behaviour type by name (BX_REGISTER makes one per type). A
// second, different type under a name already taken ends the program with a
// message naming it: content could not tell the two apart.
struct TypeRegistrar {
  explicit TypeRegistrar(const TypeInfo& (*get)());
};

// Copies every registered field (all bases included) from src to dst, which
// must be of the same type. References are copied as they are.
void CopyFields(const TypeInfo& type, void* dst, const void* src);

// ---- field table construction -------------------------------------------

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Elem = T;
};
// A deque keeps its elements in place as it grows: lists whose items are
// referred to while the list grows use one.
template <class T, class A>
struct IsVector<std::deque<T, A>> : std::true_type {
  using Elem = T;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(T::StaticType())>>
    : std::bool_constant<!std::is_base_of_v<Behaviour, T>> {};

template <class M>
struct MemberTraits;
template <class C, class F>
struct MemberTraits<F C::*> {
  using Class = C;
  using Field = F;
};

template <class F>
constexpr FieldKind KindOf() {
  if constexpr (std::is_same_v<F, bool>)
    return FieldKind::Bool;
  else if constexpr (std::is_enum_v<F>)
    return FieldKind::Enum;
  else if constexpr (std::is_integral_v<F>)
    return FieldKind::Int;
  else if constexpr (std::is_floating_point_v<F>)
    return FieldKind::Float;
  else if constexpr (std::is_same_v<F, std::string>)
    return FieldKind::String;
  else if constexpr (std::is_same_v<F, Vec2>)
    return FieldKind::Vec2;
  else if constexpr (std::is_same_v<F, Vec3>)
    return FieldKind::Vec3;
  else if constexpr (std::is_same_v<F, Quat>)
    return FieldKind::Quat;
  else if constexpr (std::is_same_v<F, Color>)
    return FieldKind::Color;
  else if constexpr (IsRef<F>::value) {
    if constexpr (std::is_same_v<typename IsRef<F>::Target, SceneNode>)
      return FieldKind::NodeRef;
    else
      return FieldKind::BehaviourRef;
  } else if constexpr (IsRecord<F>::value)
    return FieldKind::Record;
  else if constexpr (IsVector<F>::value)
    return FieldKind::List;
  else
    static_assert(sizeof(F) == 0, "field type not supported by the registry");
}

template <class F>
void FillElement(FieldInfo& f) {
  if constexpr (std::is_enum_v<F>) {
    f.getEnum = [](const void* p) { return static_cast<int>(*static_cast<const F*>(p)); };
    f.setEnum = [](void* p, int v) { *static_cast<F*>(p) = static_cast<F>(v); };
    f.enumType = &typeid(F);
  } else if constexpr (IsRef<F>::value) {
    using Target = typename IsRef<F>::Target;
    f.accepts = [](const Object* o) { return dynamic_cast<const Target*>(o) != nullptr; };
  } else if constexpr (IsRecord<F>::value) {
    f.recordType = [] { return &F::StaticType(); };
  }
}

template <auto Member>
FieldInfo MakeField(const char* name) {
  using Traits = MemberTraits<decltype(Member)>;
  using C = typename Traits::Class;
  using F = typename Traits::Field;
  FieldInfo f;
  f.name = name;
  f.kind = KindOf<F>();
  f.ptr = [](void* owner) -> void* { return &(static_cast<C*>(owner)->*Member); };
  f.copy = [](void* dst, const void* src) { *static_cast<F*>(dst) = *static_cast<const F*>(src); };
  if constexpr (IsVector<F>::value) {
    using E = typename IsVector<F>::Elem;
    f.elemKind = KindOf<E>();
    static_assert(!IsVector<E>::value, "lists of lists are not supported");
    f.listSize = [](const void* l) { return static_cast<const F*>(l)->size(); };
    f.listResize = [](void* l, std::size_t n) { static_cast<F*>(l)->resize(n); };
    f.listAt = [](void* l, std::size_t i) -> void* { return &(*static_cast<F*>(l))[i]; };
    FillElement<E>(f);
  } else {
    FillElement<F>(f);
  }
  return f;
}

// The hook of T's instance slot (`Instance`, or `Instace` as one screen spells it), if it has one.
template <class T>
constexpr void (*InstanceHookOf())(Behaviour&, bool) {
  if constexpr (requires { std::remove_cvref_t<decltype(T::Instance)>::kInstanceSlot; })
    return &std::remove_cvref_t<decltype(T::Instance)>::template Hook<T>;
  else if constexpr (requires { std::remove_cvref_t<decltype(T::Instace)>::kInstanceSlot; })
    return &std::remove_cvref_t<decltype(T::Instace)>::template Hook<T>;
  else
    return nullptr;
}

template <class T>
Behaviour* CreateInstance() {
  if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>)
    return nullptr;
  else
    return new T();
}
}  // namespace detail

}  // namespace engine

#define BX_BEHAVIOUR(T)                                                    \
 public:                                                                   \
  static const ::engine::TypeInfo& StaticType();                           \
  const ::engine::TypeInfo& Type() const override { return StaticType(); } \
                                                                           \
 private:

#define BX_RECORD(T) \
 public:             \
  static const ::engine::TypeInfo& StaticType();

#define BX_FIELD(member) ::engine::detail::MakeField<&Self::member>(#member)

#define BX_CAT_(a, b) a##b
#define BX_CAT(a, b) BX_CAT_(a, b)

// Use inside the type's own namespace.
#define BX_REGISTER(T, Base, ...)                                                \
  const ::engine::TypeInfo& T::StaticType() {                                    \
    using Self [[maybe_unused]] = T;                                             \
    static const ::engine::TypeInfo info{#T,                                     \
                                         &Base::StaticType(),                    \
                                         {__VA_ARGS__},                          \
                                         &::engine::detail::CreateInstance<T>,   \
                                         false,                                  \
                                         ::engine::detail::InstanceHookOf<T>()}; \
    return info;                                                                 \
  }                                                                              \
  static const ::engine::TypeRegistrar BX_CAT(bx_registrar_, __COUNTER__)(&T::StaticType)

#define BX_REGISTER_RECORD(T, ...)                                                   \
  const ::engine::TypeInfo& T::StaticType() {                                        \
    using Self [[maybe_unused]] = T;                                                 \
    static const ::engine::TypeInfo info{#T, nullptr, {__VA_ARGS__}, nullptr, true}; \
    return info;                                                                     \
  }                                                                                  \
  static_assert(true)
