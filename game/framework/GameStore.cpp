/*
 * Finds the player's PrefsStore in the services of a given world or of the running one, looking it
 * up anew on each call and keeping nothing.
 */
#include "game/framework/GameStore.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/store/PrefsStore.h"

namespace game {

engine::PrefsStore& StoreOf(engine::World& world) {
  return world.Services().Get<engine::PrefsStore>();
}

engine::PrefsStore& CurrentStore() {
  engine::World* world = engine::World::Current();
  if (!world) {
    engine::Log::Error("The player's store was asked for with no world running");
    std::abort();
  }
  return StoreOf(*world);
}

}  // namespace game
