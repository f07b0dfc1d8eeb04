/*
 * Keeps listeners by event name in two maps, one for plain callbacks and one for those taking a
 * bool and a vector, and runs timed calls as routines of the client. The maps are independent: a
 * name may stand in both, and each Call overload reaches only its own. Listeners of a destroyed
 * owner are swept out by a world system, and adding or firing drops dead ones as well.
 */
#include "game/framework/VornEventClient.h"

#include <algorithm>

namespace Vorn {

BX_REGISTER(VornEventClient, engine::Behaviour);

namespace {

template <class List>
bool Gone(const typename List::value_type& l) {
  // An empty callback counts as gone too; a listener with a callback and no owner stays until it
  // is removed by its token.
  return !l.callback || (l.owner && !engine::IsAlive(l.owner));
}

template <class Map>
void DropGone(Map& map) {
  // The list type by name: clang 14 refuses a structured binding named inside a lambda.
  using List = typename Map::mapped_type;
  // Only list entries are erased. The name stays in the map with a list that may be empty.
  for (auto& [name, list] : map) std::erase_if(list, [](const auto& l) { return Gone<List>(l); });
}

// Drops the listeners of a destroyed node or behaviour at once, so what they
// captured is freed with them.
class ListenerSweep : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  void OnNodeDestroyed(engine::SceneNode& node) override { Sweep(node.Id()); }
  void OnBehaviourDestroyed(engine::Behaviour& behaviour) override { Sweep(behaviour.Id()); }

 private:
  void Sweep(engine::ObjectId gone) {
    VornEventClient* client = VornEventClient::Instance;
    // The sweep serves one world, so it leaves a client that lives in another world alone.
    if (client && &client->GetWorld() == &GetWorld()) client->RemoveAll(gone);
  }
};

}  // namespace

void VornEventClient::Awake() { GetWorld().System<ListenerSweep>(); }

template <class F>
ListenerToken VornEventClient::AddOwned(const std::string& EventName, F callback,
                                        engine::ObjectId owner) {
  // Counting up before use makes the first token 1, which keeps 0 free for none. Both maps share
  // the counter, so Remove can search both with one token.
  ListenerToken token = ++m_lastToken;
  if constexpr (std::is_same_v<F, FunctionOne>) {
    DropGone(EventOnes);
    EventOnes[EventName].push_back({token, owner, std::move(callback)});
  } else {
    DropGone(EventZezos);
    EventZezos[EventName].push_back({token, owner, std::move(callback)});
  }
  return token;
}

// The template's body is visible only here, so the header's Add calls link against these two
// instantiations; a further callback type would need its own.
template ListenerToken VornEventClient::AddOwned(const std::string&, engine::Callback<>,
                                                 engine::ObjectId);
template ListenerToken VornEventClient::AddOwned(const std::string&, FunctionOne, engine::ObjectId);

bool VornEventClient::Remove(ListenerToken token) {
  if (token == 0) return false;
  bool found = false;
  auto strip = [&](auto& map) {
    for (auto& [name, list] : map)
      found |= std::erase_if(list, [&](const auto& l) { return l.token == token; }) > 0;
  };
  strip(EventZezos);
  strip(EventOnes);
  return found;
}

void VornEventClient::RemoveAll(engine::ObjectId owner) {
  // An empty id would match every listener added without an owner and remove them all.
  if (!owner) return;
  auto strip = [&](auto& map) {
    for (auto& [name, list] : map)
      std::erase_if(list, [&](const auto& l) { return l.owner == owner; });
  };
  strip(EventZezos);
  strip(EventOnes);
}

std::size_t VornEventClient::ListenerCount(std::string_view EventName) const {
  std::size_t n = 0;
  auto count = [&](const auto& map) {
    auto it = map.find(EventName);
    if (it == map.end()) return;
    for (const auto& l : it->second) n += !Gone<std::decay_t<decltype(it->second)>>(l);
  };
  count(EventZezos);
  count(EventOnes);
  return n;
}

void VornEventClient::Call(std::string_view EventName) {
  auto it = EventZezos.find(EventName);
  if (it == EventZezos.end()) return;
  // A copy: a callback may add to this very event while it runs. The owner
  // is checked at each call, since an earlier callback may destroy it.
  auto listeners = it->second;
  // A callback may destroy this very client: from then on nothing of it may be touched.
  const engine::ObjectId self = Id();
  // Since the loop runs over the copy, a listener added meanwhile is first called at the next
  // Call, and one taken out by its token meanwhile is still called this time.
  for (auto& l : listeners) {
    if (!engine::IsAlive(self)) return;
    if (!Gone<decltype(listeners)>(l)) l.callback();
  }
  if (engine::IsAlive(self)) DropGone(EventZezos);
}

void VornEventClient::Call(std::string_view EventName, bool value, engine::Vec3 vector) {
  auto it = EventOnes.find(EventName);
  if (it == EventOnes.end() || it->second.empty()) return;
  auto listeners = it->second;
  const engine::ObjectId self = Id();
  for (auto& l : listeners) {
    if (!engine::IsAlive(self)) return;
    if (!Gone<decltype(listeners)>(l)) l.callback(value, vector);
  }
  if (engine::IsAlive(self)) DropGone(EventOnes);
}

engine::RoutineHandle VornEventClient::OnWaitForSeconds(float second, engine::Callback<> action,
                                                        engine::ObjectId owner) {
  if (!action) return {};
  return StartRoutine(IEWaitForSeconds(second, std::move(action), owner));
}

engine::RoutineHandle VornEventClient::OnUpdateAction(FunctionUpdatePerFrame action,
                                                      float timeUpdatePerFrame, float duration,
                                                      float delay, engine::ObjectId owner) {
  // A step of zero or less would never bring the remaining time down, and the routine would not
  // end.
  if (!action || timeUpdatePerFrame <= 0 || duration <= 0) return {};
  return StartRoutine(
      IEUpdateAction(std::move(action), timeUpdatePerFrame, duration, delay, owner));
}

void VornEventClient::StopRoutineAt(engine::RoutineHandle handle) { StopRoutine(handle); }

engine::Routine VornEventClient::IEWaitForSeconds(float second, engine::Callback<> action,
                                                  engine::ObjectId owner) {
  engine::WaitForSeconds wait(second);
  co_await wait;
  // The owner is checked after the wait because it may have been destroyed during it.
  if (owner && !engine::IsAlive(owner)) co_return;
  action();
}

engine::Routine VornEventClient::IEUpdateAction(FunctionUpdatePerFrame action, float step,
                                                float duration, float delay,
                                                engine::ObjectId owner) {
  engine::WaitForSeconds first(delay);
  co_await first;
  float remaining = duration;
  while (remaining > 0) {
    engine::WaitForSeconds tick(step);
    co_await tick;
    if (owner && !engine::IsAlive(owner)) co_return;
    // Single-precision on purpose: 1.0 in steps of 0.02 makes 51 calls.
    remaining = remaining - step;
    // The clamp makes the last call report exactly 0 remaining. With a duration of 1 and a step of
    // 0.4 the shares are about 0.6, 0.2 and 0, the last call coming about 1.2 seconds after the
    // delay.
    if (remaining <= 0) remaining = 0;
    action(step, remaining / duration, duration);
  }
}

}  // namespace Vorn
