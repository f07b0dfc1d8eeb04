#pragma once
// The method registry: the parameterless methods of a behaviour type that
// content may call by name (a button's click, say). It sits next to the
// field registry and searches base types the same way.
//
// In the type's .cpp, after its BX_REGISTER:
//   BX_METHODS(UIStart, BX_METHOD(OnButtonStart), BX_METHOD(OnButtonSkin));
//
// A content call names the behaviour and the method:
//   {"component": "Start", "type": "UIStart", "method": "OnButtonStart"}
// and is checked when the file loads (MethodCall below).
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/TypeInfo.h"

namespace engine {

struct MethodInfo {
  const char* name = "";
  void (*call)(Behaviour& self) = nullptr;
};

// The method by name on the type or its bases; nullptr when none.
const MethodInfo* FindMethod(const TypeInfo& type, std::string_view name);
// Every method name of the type and its bases, for messages.
std::vector<std::string> MethodNames(const TypeInfo& type);

struct MethodRegistrar {
  MethodRegistrar(const TypeInfo& (*type)(), std::vector<MethodInfo> methods);
};

// One call a content file wires up: a behaviour and one of its registered
// methods. The loader refuses a method the behaviour's type does not have.
struct MethodCall {
  BX_RECORD(MethodCall)
 public:
  Ref<Behaviour> component;
  std::string method;

  // Calls the method when the behaviour is still there and has it.
  void Invoke() const;
};

}  // namespace engine

#define BX_METHOD(m)                                               \
  ::engine::MethodInfo {                                           \
#m, [](::engine::Behaviour & b) { static_cast<Self&>(b).m(); } \
  }

// Use inside the type's own namespace, next to its BX_REGISTER.
#define BX_METHODS(T, ...)                                                                     \
  static const ::engine::MethodRegistrar BX_CAT(bx_methods_, __COUNTER__)(&T::StaticType, [] { \
    using Self [[maybe_unused]] = T;                                                           \
    return std::vector<::engine::MethodInfo>{__VA_ARGS__};                                     \
  }())
