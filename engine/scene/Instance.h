#pragma once
// "The current X" for a behaviour the game has one of per world (the game controller, the map,
// a screen). The class declares
//
//   static constexpr engine::InstanceOf<GameController> Instance{};
//
// and BX_REGISTER does the rest: as the behaviour wakes it is put in its world's services under
// its type, and as it is destroyed it is taken out again (only if it is still the one there, so
// a second copy that woke later keeps the slot). `GameController::Instance` then reads as a
// `GameController*` (nullptr when the world has none) looked up in World::Current()'s services:
// the world whose frame, hook or build is running, so two worlds side by side each see their
// own. Code that holds a node reads `GetWorld().Services().Find<T>()` directly.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Services.h"
#include "engine/scene/World.h"

namespace engine {

template <class T>
class InstanceOf {
 public:
  static constexpr bool kInstanceSlot = true;

  T* Get() const {
    World* world = World::Current();
    return world ? world->Services().Find<T>() : nullptr;
  }
  operator T*() const { return Get(); }
  T* operator->() const { return Get(); }

  // Called by the world for a behaviour of type U (T or derived from it).
  template <class U>
  static void Hook(Behaviour& behaviour, bool arriving) {
    T& self = static_cast<U&>(behaviour);
    Services& services = behaviour.GetWorld().Services();
    if (arriving)
      services.Set<T>(self);
    else
      services.Remove<T>(self);
  }
};

}  // namespace engine
