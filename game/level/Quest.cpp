/*
 * Maps a quest number to a short text; a number outside QuestId gives an empty view, so a caller
 * can test empty() instead of the range.
 */
#include "game/level/Quest.h"

namespace game {

std::string_view QuestNote(int quest) {
  switch (quest) {
    case QuestId::KillAllEnermy:
      return "Kill All Enermy";
    case QuestId::FindAllChest:
      return "Find All Chest";
    case QuestId::KillBoss:
      return "Kill Boss";
    case QuestId::SaveGirl:
      return "Save Girl";
    case QuestId::SeduceGirls:
      return "Seduce Girls";
    case QuestId::BonusLevel:
      return "Bonus Level";
    default:
      return {};
  }
}

}  // namespace game
