#pragma once
// Named events anyone can fire, and timed calls that outlive whoever asked
// for them: the routines belong to the client, not to the caller.
#include <map>
#include <string>
#include <vector>

#include "engine/base/Callback.h"
#include "engine/scene/World.h"

namespace Vorn {

using FunctionOne = engine::Callback<bool, engine::Vec3>;
using FunctionTwo = engine::Callback<bool>;
// (timeUpdatePerFrame, process, duration); process is the share still remaining.
using FunctionUpdatePerFrame = engine::Callback<float, float, float>;

class VornEventClient : public engine::Behaviour {
  BX_BEHAVIOUR(VornEventClient)
 public:
  static VornEventClient* Instance;

  std::map<std::string, std::vector<engine::Callback<>>, std::less<>> EventZezos;
  std::map<std::string, std::vector<FunctionOne>, std::less<>> EventOnes;

  void Add(const std::string& EventName, engine::Callback<> callback);
  void Add(const std::string& EventName, FunctionOne callback);
  void Call(std::string_view EventName);
  void Call(std::string_view EventName, bool value, engine::Vec3 vector);

  // Calls `action` once after `second` seconds (never inside this call).
  engine::RoutineHandle OnWaitForSeconds(float second, engine::Callback<> action);
  // Calls `action` every `timeUpdatePerFrame` seconds for `duration`, after
  // `delay`; see IEUpdateAction for the exact sequence of calls.
  engine::RoutineHandle OnUpdateAction(FunctionUpdatePerFrame action,
                                       float timeUpdatePerFrame = 0.02f, float duration = 1.0f,
                                       float delay = 0.0f);
  void StopRoutineAt(engine::RoutineHandle handle);

  void Awake() override { Instance = this; }
  ~VornEventClient() override;

 private:
  static engine::Routine IEWaitForSeconds(float second, engine::Callback<> action);
  static engine::Routine IEUpdateAction(FunctionUpdatePerFrame action, float step, float duration,
                                        float delay);
};

}  // namespace Vorn
