#include "game/level/CurrentLevelStore.h"

#include "engine/store/PrefsStore.h"

namespace game::CurrentLevelStore {

// The player data store will own this key; until then it is read here, with
// the same name and default.
int Get() { return engine::Prefs().GetInt("CurrentLevel", 1); }
void Set(int level) { engine::Prefs().SetInt("CurrentLevel", level); }

}  // namespace game::CurrentLevelStore
