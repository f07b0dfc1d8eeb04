#pragma once
// The quests (LevelData::Quest, numbered by QuestId): the note shown when play
// starts, which souls each one counts, and the win check, from one table so
// the battle and the level tools never disagree.
#include <string_view>

#include "game/level/Quest.h"
#include "game/level/SoulData.h"

namespace game {

// A quest number this game knows (1..6). A level with any other number
// cannot be won.
bool KnownQuest(int quest);

// "Kill All Enermy", "Find All Chest", "Kill Boss", "Save Girl", "Seduce Girls",
// "Bonus Level"; empty for an unknown quest.
std::string_view QuestNote(int quest);

// Whether a soul of this type, still standing in a castle not yet handed
// over, keeps the quest open: Commander and Boss for KillAllEnermy, Chest for
// FindAllChest and BonusLevel, Boss for KillBoss, Girl for SaveGirl and
// SeduceGirls. Nothing counts for an unknown quest.
bool CountsForQuest(int quest, SoulData::SoulType type);

// The win check: a known quest with none of its souls left.
bool QuestMet(int quest, int countingSoulsLeft);

}  // namespace game
