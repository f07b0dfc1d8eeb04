#pragma once
// Where the player's level number is kept between runs: the persistent
// integer "CurrentLevel" (default 1).
namespace game::CurrentLevelStore {

int Get();
void Set(int level);

}  // namespace game::CurrentLevelStore
