/*
 * Answers every quest question from one constant table: Find scans it for the number, and a miss
 * becomes false or an empty note. The souls a quest counts are a bit mask over their type numbers,
 * so one quest can count several types.
 */
#include "game/rules/QuestRules.h"

#include <array>
#include <cstdint>

namespace game {

namespace {

using Type = SoulData::SoulType;

constexpr std::uint32_t Bit(Type t) { return std::uint32_t{1} << static_cast<int>(t); }

struct QuestRule {
  int id;
  std::string_view note;
  std::uint32_t counts;  // a bit per SoulType
};

constexpr std::array<QuestRule, 6> kQuests = {{
    {QuestId::KillAllEnermy, "Kill All Enermy", Bit(Type::Commander) | Bit(Type::Boss)},
    {QuestId::FindAllChest, "Find All Chest", Bit(Type::Chest)},
    {QuestId::KillBoss, "Kill Boss", Bit(Type::Boss)},
    {QuestId::SaveGirl, "Save Girl", Bit(Type::Girl)},
    {QuestId::SeduceGirls, "Seduce Girls", Bit(Type::Girl)},
    {QuestId::BonusLevel, "Bonus Level", Bit(Type::Chest)},
}};

const QuestRule* Find(int quest) {
  for (const QuestRule& q : kQuests)
    if (q.id == quest) return &q;
  return nullptr;
}

}  // namespace

bool KnownQuest(int quest) { return Find(quest) != nullptr; }

std::string_view QuestNote(int quest) {
  const QuestRule* q = Find(quest);
  return q ? q->note : std::string_view{};
}

bool CountsForQuest(int quest, Type type) {
  const QuestRule* q = Find(quest);
  const int t = static_cast<int>(type);
  // The range check must come before the shift: shifting by a negative amount, or by 32 or more,
  // is undefined.
  if (!q || t < 0 || t >= SoulData::kSoulTypeCount) return false;
  return (q->counts & (std::uint32_t{1} << t)) != 0;
}

bool QuestMet(int quest, int countingSoulsLeft) {
  // No soul counts for an unknown quest, so without KnownQuest its count of 0 would win the level
  // at once.
  return KnownQuest(quest) && countingSoulsLeft == 0;
}

}  // namespace game
