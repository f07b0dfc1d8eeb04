/*
 * Parses the cell strings of level files into souls and names the enum values. TryParseCell cuts a
 * cell at each '-' and hands the pieces to the four setters in order: type, SouldId, stat,
 * operation. A bad number fails the whole cell, while an unknown name only becomes None. Since '-'
 * is the separator, a cell cannot express a negative number.
 */
#include "game/level/SoulData.h"

#include <charconv>
#include <limits>

namespace game {
namespace {

using SoulType = SoulData::SoulType;
using OperationType = SoulData::OperationType;

// A decimal integer as a cell writes it: digits with an optional '+' and
// surrounding blanks. False when malformed or outside the int range.
bool ParseInt(std::string_view text, int& out) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Requiring a digit here rejects "-5" and "+-5", which from_chars would otherwise read as
  // negative values.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The parse must use up the whole text: "12x" stops early at the x, and 2147483648 sets an
  // out-of-range error.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

std::string NumberProblem(std::string_view field, std::string_view piece) {
  return std::string(field) + ": expected a whole number from 0 to " +
         std::to_string(std::numeric_limits<int>::max()) + ", got \"" + std::string(piece) + "\"";
}

}  // namespace

SoulData::SoulData(SoulType soulType, int soulIndex, int stat_, int positionIndex)
    : type(soulType),
      stat(static_cast<float>(stat_)),
      SouldId(soulIndex),
      PositionIndex(positionIndex) {}

SoulData::SoulData(std::string_view data) {
  SoulData parsed;
  if (TryParseCell(data, parsed)) *this = parsed;
}

bool SoulData::TryParseCell(std::string_view cell, SoulData& out, std::string* why) {
  // The pieces go into a separate soul and reach out only at the end, so a cell that fails at its
  // stat does not leave its type behind.
  out = SoulData();
  SoulData s;
  std::string_view rest = cell;
  // "Commander-3-25" takes three rounds: the type, SouldId 3, stat 25. No dash is left then, so
  // the loop ends and the operation keeps its default, Multiplication. In "Commander--5" the
  // second piece is empty, which fails as a SouldId.
  for (int piece = 0;; ++piece) {
    std::size_t dash = rest.find('-');
    // On the last piece dash is npos, and substr then takes all that is left.
    std::string_view text = rest.substr(0, dash);
    switch (piece) {
      case 0:
        s.SetSoul(text);
        break;
      case 1:
        if (!s.SetSoulId(text)) {
          if (why) *why = NumberProblem("SouldId", text);
          return false;
        }
        break;
      case 2:
        if (!s.SetStat(text)) {
          if (why) *why = NumberProblem("stat", text);
          return false;
        }
        break;
      case 3:
        s.SetOperation(text);
        break;
      default:
        break;  // later pieces are ignored
    }
    if (dash == std::string_view::npos || piece >= 3) break;
    rest.remove_prefix(dash + 1);
  }
  out = s;
  return true;
}

void SoulData::SetSoul(std::string_view name) {
  struct Entry {
    std::string_view name;
    SoulType type;
  };
  // "None" and "Player" are deliberately absent: a cell never makes them.
  static constexpr Entry kNames[] = {
      {"Commander", SoulType::Commander}, {"Weapon", SoulType::Weapon}, {"Chest", SoulType::Chest},
      {"Boss", SoulType::Boss},           {"Trap", SoulType::Trap},     {"Girl", SoulType::Girl},
      {"Shield", SoulType::Shield},       {"Key", SoulType::Key},
  };
  // Reset first, so an unmatched name clears an earlier type. The match is exact: case counts, and
  // blanks are not trimmed as they are for numbers.
  type = SoulType::None;
  for (const Entry& e : kNames)
    if (e.name == name) type = e.type;
}

bool SoulData::SetSoulId(std::string_view text) {
  int value;
  if (!ParseInt(text, value)) return false;
  SouldId = value;
  return true;
}

bool SoulData::SetStat(std::string_view text) {
  int value;
  if (!ParseInt(text, value)) return false;
  stat = static_cast<float>(value);
  return true;
}

// A piece that is present but empty, as at the end of "Weapon-1-2-", gives None, unlike a missing
// piece.
void SoulData::SetOperation(std::string_view name) {
  if (name == "Multiplication")
    operation = OperationType::Multiplication;
  else if (name == "Summation")
    operation = OperationType::Summation;
  else if (name == "Division")
    operation = OperationType::Division;
  else if (name == "Subtraction")
    operation = OperationType::Subtraction;
  else
    operation = OperationType::None;
}

std::string_view ToString(SoulData::SoulType type) {
  // Indexed by the enumerator's number, so the order must follow the enum: None and Player stand
  // before Chest.
  static constexpr std::string_view kNames[] = {"Commander", "Weapon", "None", "Player", "Chest",
                                                "Boss",      "Trap",   "Girl", "Shield", "Key"};
  auto i = static_cast<std::int32_t>(type);
  return i >= 0 && i < SoulData::kSoulTypeCount ? kNames[i] : std::string_view();
}

std::string_view ToString(SoulData::OperationType operation) {
  static constexpr std::string_view kNames[] = {"Multiplication", "Summation", "Division",
                                                "Subtraction", "None"};
  auto i = static_cast<std::int32_t>(operation);
  return i >= 0 && i < SoulData::kOperationTypeCount ? kNames[i] : std::string_view();
}

}  // namespace game
