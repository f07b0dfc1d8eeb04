#pragma once
// Level goals (LevelData::Quest) by number. What each one asks is in
// game/rules/QuestRules.h.
namespace game {

namespace QuestId {
inline constexpr int KillAllEnermy = 1;  // no living Commander or Boss
inline constexpr int FindAllChest = 2;   // no unopened Chest
inline constexpr int KillBoss = 3;       // no living Boss
inline constexpr int SaveGirl = 4;       // no unsaved Girl
inline constexpr int SeduceGirls = 5;    // no unsaved Girl
inline constexpr int BonusLevel = 6;     // no unopened Chest
}  // namespace QuestId

}  // namespace game
