#pragma once
// Level goals (LevelData::Quest) and the note shown when play starts.
#include <string_view>

namespace game {

namespace QuestId {
inline constexpr int KillAllEnermy = 1;  // no living Commander or Boss
inline constexpr int FindAllChest = 2;   // no unopened Chest
inline constexpr int KillBoss = 3;       // no living Boss
inline constexpr int SaveGirl = 4;       // no unsaved Girl
inline constexpr int SeduceGirls = 5;    // no unsaved Girl
inline constexpr int BonusLevel = 6;     // no unopened Chest
}  // namespace QuestId

// "Kill All Enermy", "Find All Chest", "Kill Boss", "Save Girl", "Seduce Girls",
// "Bonus Level"; empty for any other number (such a level cannot be won).
std::string_view QuestNote(int quest);

}  // namespace game
