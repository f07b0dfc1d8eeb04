#pragma once
// The player's store as the game reaches it: the PrefsStore in a world's services, which the
// app's session puts there (a test puts its own). An empty slot is a wiring fault: an error
// line naming the type, then abort (Services::Get).
namespace engine {
class PrefsStore;
class World;
}  // namespace engine

namespace game {

engine::PrefsStore& StoreOf(engine::World& world);
// The store of the world whose code is running (engine::World::Current()), for code that holds
// no node: the player's values in DataManager, a skin's flags.
engine::PrefsStore& CurrentStore();

}  // namespace game
