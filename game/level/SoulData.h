#pragma once
// One thing standing on a floor: an enemy, a boss, a weapon, a shield, a trap,
// a chest, a girl, a key, or nothing (an empty slot).
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

struct SoulData {
  // Stored and written as these numbers (the full form of a level file).
  enum class SoulType : std::int32_t {
    Commander = 0,
    Weapon = 1,
    None = 2,
    Player = 3,
    Chest = 4,
    Boss = 5,
    Trap = 6,
    Girl = 7,
    Shield = 8,
    Key = 9,
  };
  // How a weapon's, shield's or trap's number combines with the player's power.
  enum class OperationType : std::int32_t {
    Multiplication = 0,
    Summation = 1,
    Division = 2,
    Subtraction = 3,
    None = 4,
  };
  static constexpr int kSoulTypeCount = 10;
  static constexpr int kOperationTypeCount = 5;

  SoulType type = SoulType::None;
  float stat = 0;  // a fighter's power or an item's operand; whole numbers from cells
  // Template index: from 1 for Commander and Boss, from 0 for the others.
  std::int32_t SouldId = -1;
  OperationType operation = OperationType::Multiplication;
  std::int32_t PositionIndex = -1;  // slot on the floor, 0..6 left to right

  SoulData() = default;
  explicit SoulData(SoulType soulType) : type(soulType) {}
  SoulData(SoulType soulType, int soulIndex, int stat, int positionIndex);
  // A cell string such as "Commander-3-25". A cell with a malformed number
  // gives an empty soul; use TryParseCell to learn why.
  explicit SoulData(std::string_view data);

  // Cell strings: pieces split at '-', "Type-SouldId-stat-Operation", later
  // pieces optional. An unknown type name is an empty slot, not an error; a
  // number piece that is not a decimal integer in range is. Returns false and
  // says why (out is then an empty soul).
  static bool TryParseCell(std::string_view cell, SoulData& out, std::string* why = nullptr);

  bool alive() const { return type != SoulType::None; }

  // Cell pieces one at a time. Unknown names give None; the number setters
  // return false and leave the field alone when the text is not a number.
  void SetSoul(std::string_view name);
  bool SetSoulId(std::string_view text);
  bool SetStat(std::string_view text);
  void SetOperation(std::string_view name);

  SoulData Clone() const { return *this; }
};

// Enumerator names ("Commander", "Summation"); "" for a value outside the enumeration.
std::string_view ToString(SoulData::SoulType type);
std::string_view ToString(SoulData::OperationType operation);

}  // namespace game
