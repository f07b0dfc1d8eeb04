#pragma once
// Named events anyone can fire, and timed calls that outlive whoever asked
// for them: the routines belong to the client, not to the caller.
//
// Listeners and timed calls may name an owner (an id, a Ref or an object
// pointer): once the owner is destroyed they are skipped and dropped, so a
// callback that captures a behaviour never runs after it. Deactivating the
// owner (sending it back to the pool) does not stop them: only destruction
// does. Add returns a token for Remove.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Callback.h"
#include "engine/scene/Instance.h"
#include "engine/scene/World.h"

namespace Vorn {

using FunctionOne = engine::Callback<bool, engine::Vec3>;
using FunctionTwo = engine::Callback<bool>;
// (timeUpdatePerFrame, process, duration); process is the share still remaining.
using FunctionUpdatePerFrame = engine::Callback<float, float, float>;

// Names one added listener; 0 is none.
using ListenerToken = std::uint32_t;

template <class F>
struct EventListener {
  ListenerToken token = 0;
  engine::ObjectId owner;  // none: called for as long as it is there
  F callback;
};

class VornEventClient : public engine::Behaviour {
  BX_BEHAVIOUR(VornEventClient)
 public:
  static constexpr engine::InstanceOf<VornEventClient> Instance{};

  std::map<std::string, std::vector<EventListener<engine::Callback<>>>, std::less<>> EventZezos;
  std::map<std::string, std::vector<EventListener<FunctionOne>>, std::less<>> EventOnes;

  ListenerToken Add(const std::string& EventName, engine::Callback<> callback) {
    return AddOwned(EventName, std::move(callback), {});
  }
  ListenerToken Add(const std::string& EventName, FunctionOne callback) {
    return AddOwned(EventName, std::move(callback), {});
  }
  template <class Owner>
  ListenerToken Add(const std::string& EventName, engine::Callback<> callback, const Owner& owner) {
    return AddOwned(EventName, std::move(callback), engine::OwnerId(owner));
  }
  template <class Owner>
  ListenerToken Add(const std::string& EventName, FunctionOne callback, const Owner& owner) {
    return AddOwned(EventName, std::move(callback), engine::OwnerId(owner));
  }
  // Removes one listener; false when the token names none (any more).
  bool Remove(ListenerToken token);
  // Removes every listener of this owner. Done by itself when the owner is
  // destroyed.
  void RemoveAll(engine::ObjectId owner);
  template <class Owner>
  void RemoveAll(const Owner& owner) {
    RemoveAll(engine::OwnerId(owner));
  }
  // Listeners of the name that would be called now.
  std::size_t ListenerCount(std::string_view EventName) const;

  void Call(std::string_view EventName);
  void Call(std::string_view EventName, bool value, engine::Vec3 vector);

  // Calls `action` once after `second` seconds (never inside this call);
  // with an owner, only if the owner still exists then.
  engine::RoutineHandle OnWaitForSeconds(float second, engine::Callback<> action,
                                         engine::ObjectId owner = {});
  template <engine::HasObjectId Owner>
  engine::RoutineHandle OnWaitForSeconds(float second, engine::Callback<> action,
                                         const Owner* owner) {
    return OnWaitForSeconds(second, std::move(action), engine::OwnerId(owner));
  }
  // Calls `action` every `timeUpdatePerFrame` seconds for `duration`, after
  // `delay`; see IEUpdateAction for the exact sequence of calls. With an
  // owner the calls end once it is destroyed (not when it is deactivated).
  engine::RoutineHandle OnUpdateAction(FunctionUpdatePerFrame action,
                                       float timeUpdatePerFrame = 0.02f, float duration = 1.0f,
                                       float delay = 0.0f, engine::ObjectId owner = {});
  void StopRoutineAt(engine::RoutineHandle handle);

  void Awake() override;

 private:
  template <class F>
  ListenerToken AddOwned(const std::string& EventName, F callback, engine::ObjectId owner);
  static engine::Routine IEWaitForSeconds(float second, engine::Callback<> action,
                                          engine::ObjectId owner);
  static engine::Routine IEUpdateAction(FunctionUpdatePerFrame action, float step, float duration,
                                        float delay, engine::ObjectId owner);

  ListenerToken m_lastToken = 0;
};

}  // namespace Vorn
