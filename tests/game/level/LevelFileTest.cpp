/*
 * Exercises reading levels from JSON and writing them back. Broken fixtures go through
 * LoadLevelFile and must yield an exact error text and an empty level, while inline text goes
 * through ParseLevel to check defaults, both castle forms and the expansion of cells. The last
 * test sends a shipped level out through LevelToJson and in again, then fixes the compact output
 * character by character.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/level/LevelFile.h"

namespace {

using game::LevelParseResult;
using game::SoulData;

// The directory comes from a macro set by the build, so the tests do not depend on where they are
// started.
std::string Fixture(const std::string& name) {
  return std::string(BRAWNIX_LEVEL_TEST_DATA) + "/" + name;
}

TEST(LevelFile, BrokenFilesNameFilePlaceAndReason) {
  struct Case {
    const char* file;
    const char* error;
  };
  // Each error reads as file name, place, reason. A syntax error gives its place as line and
  // column, whereas a wrong value gives the path of keys and indices leading to it. The number
  // 1e+39 is valid JSON but lies beyond the largest float, about 3.4e38, so it is refused instead
  // of becoming infinity.
  const Case cases[] = {
      {"syntax_error.json",
       "levels/syntax_error.json:3:40: syntax error: unexpected '}'; expected string literal (in "
       "object key)"},
      {"bad_cell.json",
       "levels/bad_cell.json: Castles[0].data[4]: cell \"Commander-x-5\": SouldId: expected a "
       "whole number from 0 to 2147483647, got \"x\""},
      {"doubled_hyphen.json",
       "levels/doubled_hyphen.json: Castles[1].data[0]: cell \"Trap--2\": SouldId: expected a "
       "whole number from 0 to 2147483647, got \"\""},
      {"lock_out_of_range.json",
       "levels/lock_out_of_range.json: Castles[0].doorLockeds[1]: floor 2 does not exist (the "
       "cells make 2 floors)"},
      {"no_castles.json",
       "levels/no_castles.json: missing \"Castles\" (the array of enemy castles)"},
      {"string_stat.json",
       "levels/string_stat.json: PlayerStat: expected a whole number, got \"5\""},
      {"fraction_quest.json",
       "levels/fraction_quest.json: Quest: expected a whole number, got 1.5"},
      {"type_out_of_range.json",
       "levels/type_out_of_range.json: Castles[0].floors[0].souls[1].type: expected a whole "
       "number from 0 to 9, got 12"},
      {"operation_out_of_range.json",
       "levels/operation_out_of_range.json: Castles[0].floors[0].souls[0].operation: expected a "
       "whole number from 0 to 4, got 5"},
      {"int_door_flag.json",
       "levels/int_door_flag.json: Castles[0].floors[0].isDoorLocked: expected true or false, "
       "got 1"},
      {"data_not_array.json",
       "levels/data_not_array.json: Castles[0].data: expected an array, got \"Commander-1-3\""},
      {"cell_not_string.json",
       "levels/cell_not_string.json: Castles[0].data[1]: expected a string, got 5"},
      {"top_level_array.json", "levels/top_level_array.json: expected an object, got an array"},
      {"player_stat_too_big.json",
       "levels/player_stat_too_big.json: PlayerStat: expected a whole number from -2147483648 to "
       "2147483647, got 3000000000"},
      {"position_out_of_range.json",
       "levels/position_out_of_range.json: Castles[0].floors[0].souls[0].PositionIndex: expected "
       "a whole number from -1 to 6, got 7"},
      {"stat_overflows_float.json",
       "levels/stat_overflows_float.json: Castles[0].floors[0].souls[0].stat: number out of "
       "range: 1e+39"},
      {"missing.json", "levels/missing.json: cannot open: No such file or directory"},
  };
  for (const Case& c : cases) {
    // The second argument is the name shown in errors, separate from the path that is opened. That
    // keeps the expected texts the same on every machine.
    LevelParseResult r = game::LoadLevelFile(Fixture(c.file), std::string("levels/") + c.file);
    EXPECT_FALSE(r.Ok()) << c.file;
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(r.level.Castles.empty()) << c.file;  // nothing half-read escapes
  }
  // A device given as a level (as in `levels show /dev/zero`) is an error, not endless reading.
  LevelParseResult device = game::LoadLevelFile("/dev/zero");
  EXPECT_EQ(device.error, "/dev/zero: not a regular file");
}

TEST(LevelFile, ReadsBothFormsAndIgnoresUnknownKeys) {
  // The three castles cover cells with a lock, floors written out in full, and an empty object.
  LevelParseResult r = game::ParseLevel(R"({
    "Castles": [
      {"data": ["", "Boss-2-500", "", "Commander-1-5", "Weapon-0-10-Summation", "Trap-0-2-Division"],
       "doorLockeds": [1], "note": "ignored"},
      {"floors": [{"isDoorLocked": true,
                   "souls": [{"type": 5, "stat": 12.5, "SouldId": 2, "operation": 4},
                             {"type": 4, "PositionIndex": 3}]}]},
      {}
    ],
    "PlayerStat": 7, "Quest": 3, "Designer": "x"})",
                                        "levels/t.json");
  ASSERT_TRUE(r.Ok()) << r.error;
  const auto& l = r.level;
  EXPECT_EQ(l.PlayerStat, 7);
  EXPECT_EQ(l.WeaponStat, 0);  // absent: default
  EXPECT_EQ(l.Quest, 3);
  ASSERT_EQ(l.CastleCount(), 3);
  ASSERT_EQ(l.Castles[0].floors.size(), 2u);  // cells were expanded
  EXPECT_TRUE(l.Castles[0].floors[1].isDoorLocked);
  const auto& boss = l.Castles[1].floors[0].souls[0];
  // The full form stores types and operations as enumerator numbers: 5 is Boss, 4 is Chest, and
  // operation 4 is None.
  EXPECT_EQ(boss.type, SoulData::SoulType::Boss);
  // Fractions are allowed in the full form, although a cell such as "Boss-1-2.5" is an error.
  EXPECT_EQ(boss.stat, 12.5f);
  EXPECT_EQ(boss.operation, SoulData::OperationType::None);
  EXPECT_EQ(boss.PositionIndex, -1);  // absent in full form
  const auto& chest = l.Castles[1].floors[0].souls[1];
  EXPECT_EQ(chest.SouldId, -1);
  EXPECT_EQ(chest.stat, 0);
  // A castle with neither cells nor floors is valid and simply has no floors.
  EXPECT_TRUE(l.Castles[2].floors.empty());
}

TEST(LevelFile, FullFormRoundTrips) {
  LevelParseResult r = game::LoadLevelFile(
      std::string(BRAWNIX_SOURCE_CONTENT_DIR) + "/levels/004.json", "levels/004.json");
  ASSERT_TRUE(r.Ok()) << r.error;
  // Puts in a fraction, which no cell can express. 13.5 is exact in binary, so any change in the
  // text would come from the writer or the reader.
  r.level.Castles[0].floors[0].souls[0].stat = 13.5f;
  std::string once = game::LevelToJson(r.level);
  LevelParseResult again = game::ParseLevel(once, "again");
  ASSERT_TRUE(again.Ok()) << again.error;
  // Comparing the two texts covers every field that is written, without naming them one by one.
  EXPECT_EQ(game::LevelToJson(again.level), once);
  // Offset 4 leaves room for the opening brace, a line break and two spaces of indent before the
  // first key.
  EXPECT_EQ(game::LevelToJson(again.level, true).find("\"Castles\": ["), 4u);

  game::LevelData tiny;
  tiny.Castles.resize(1);
  tiny.Castles[0].floors.resize(1);
  tiny.Castles[0].floors[0].souls = {SoulData(SoulData::SoulType::Trap, 1, 2, 4)};
  tiny.Castles[0].floors[0].souls[0].operation = SoulData::OperationType::Division;
  tiny.PlayerStat = 5;
  tiny.WeaponStat = -1;
  tiny.Quest = 6;
  // Pins key names, key order and number form: Trap is written as 6, Division as 2, and a whole
  // stat as 2 with no decimal point. A castle that never had cells gets no data or doorLockeds
  // keys.
  EXPECT_EQ(game::LevelToJson(tiny),
            R"({"Castles":[{"floors":[{"isDoorLocked":false,"souls":[{"type":6,"stat":2,)"
            R"("SouldId":1,"operation":2,"PositionIndex":4}]}]}],"PlayerStat":5,"WeaponStat":-1,)"
            R"("Quest":6})");
}

}  // namespace
