#include "game/framework/VornEventClient.h"

namespace Vorn {

BX_REGISTER(VornEventClient, engine::Behaviour);

VornEventClient* VornEventClient::Instance = nullptr;

VornEventClient::~VornEventClient() {
  if (Instance == this) Instance = nullptr;
}

void VornEventClient::Add(const std::string& EventName, engine::Callback<> callback) {
  EventZezos[EventName].push_back(std::move(callback));
}

void VornEventClient::Add(const std::string& EventName, FunctionOne callback) {
  EventOnes[EventName].push_back(std::move(callback));
}

void VornEventClient::Call(std::string_view EventName) {
  auto it = EventZezos.find(EventName);
  if (it == EventZezos.end()) return;
  // A copy: a callback may add to this very event while it runs.
  auto callbacks = it->second;
  for (auto& c : callbacks)
    if (c) c();
}

void VornEventClient::Call(std::string_view EventName, bool value, engine::Vec3 vector) {
  auto it = EventOnes.find(EventName);
  if (it == EventOnes.end() || it->second.empty()) return;
  auto callbacks = it->second;
  for (auto& c : callbacks)
    if (c) c(value, vector);
}

engine::RoutineHandle VornEventClient::OnWaitForSeconds(float second, engine::Callback<> action) {
  if (!action) return {};
  return StartRoutine(IEWaitForSeconds(second, std::move(action)));
}

engine::RoutineHandle VornEventClient::OnUpdateAction(FunctionUpdatePerFrame action,
                                                      float timeUpdatePerFrame, float duration,
                                                      float delay) {
  if (!action || timeUpdatePerFrame <= 0 || duration <= 0) return {};
  return StartRoutine(IEUpdateAction(std::move(action), timeUpdatePerFrame, duration, delay));
}

void VornEventClient::StopRoutineAt(engine::RoutineHandle handle) { StopRoutine(handle); }

engine::Routine VornEventClient::IEWaitForSeconds(float second, engine::Callback<> action) {
  engine::WaitForSeconds wait(second);
  co_await wait;
  action();
}

engine::Routine VornEventClient::IEUpdateAction(FunctionUpdatePerFrame action, float step,
                                                float duration, float delay) {
  engine::WaitForSeconds first(delay);
  co_await first;
  float remaining = duration;
  while (remaining > 0) {
    engine::WaitForSeconds tick(step);
    co_await tick;
    // Single-precision on purpose: 1.0 in steps of 0.02 makes 51 calls.
    remaining = remaining - step;
    if (remaining <= 0) remaining = 0;
    action(step, remaining / duration, duration);
  }
}

}  // namespace Vorn
