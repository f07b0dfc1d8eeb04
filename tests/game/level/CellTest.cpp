// Cell strings and their expansion into floors.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/level/CastleData.h"

namespace {

using game::CastleData;
using game::CastleProblem;
using game::FloorData;
using game::SoulData;
using Type = SoulData::SoulType;
using Op = SoulData::OperationType;

// A cell is read by position: type, id, stat, operation, split at hyphens. A piece that is absent
// takes its default (id -1, stat 0, Multiplication), while an operation piece that is present but
// not recognised becomes None. So "Weapon-4-3" multiplies, yet "Boss-2-500-" has an empty fourth
// piece and gets None.
TEST(Cell, ParsesPiecesByPosition) {
  struct Case {
    const char* cell;
    Type type;
    int id;
    float stat;
    Op op;
  };
  // Numbers tolerate a leading plus and surrounding spaces, so "+7" reads as 7 and " 12 " as 12.
  // Pieces after the fourth are ignored.
  const Case cases[] = {
      {"Commander-3-25", Type::Commander, 3, 25, Op::Multiplication},
      {"Weapon-0-10-Summation", Type::Weapon, 0, 10, Op::Summation},
      {"Trap-1-2-Division", Type::Trap, 1, 2, Op::Division},
      {"Trap-1-2-Subtraction", Type::Trap, 1, 2, Op::Subtraction},
      {"Weapon-4-3", Type::Weapon, 4, 3, Op::Multiplication},  // no fourth piece
      {"Girl", Type::Girl, -1, 0, Op::Multiplication},
      {"Chest-0-0-Summation-extra", Type::Chest, 0, 0, Op::Summation},
      {"Shield-2-5-summation", Type::Shield, 2, 5, Op::None},  // unknown operation
      {"Boss-2-500-", Type::Boss, 2, 500, Op::None},           // empty operation piece
      {"Key", Type::Key, -1, 0, Op::Multiplication},
      {"Commander-+7- 12 ", Type::Commander, 7, 12, Op::Multiplication},
      // Empty slots: unknown, lower case, None and Player never come from a cell.
      {"", Type::None, -1, 0, Op::Multiplication},
      {"None", Type::None, -1, 0, Op::Multiplication},
      {"commander-1-5", Type::None, 1, 5, Op::Multiplication},
      {"Player-0-10", Type::None, 0, 10, Op::Multiplication},
  };
  for (const Case& c : cases) {
    SoulData s;
    std::string why;
    // An unrecognised type is not a failure: "commander-1-5" returns true with type None and still
    // keeps id 1 and stat 5.
    ASSERT_TRUE(SoulData::TryParseCell(c.cell, s, &why)) << c.cell << ": " << why;
    EXPECT_EQ(s.type, c.type) << c.cell;
    EXPECT_EQ(s.SouldId, c.id) << c.cell;
    EXPECT_EQ(s.stat, c.stat) << c.cell;
    EXPECT_EQ(s.operation, c.op) << c.cell;
    // The slot is not part of a cell. It stays -1 until the castle's expansion hands it out.
    EXPECT_EQ(s.PositionIndex, -1) << c.cell;
    // Being alive follows the type here and not the stat: the chest with stat 0 counts as alive.
    EXPECT_EQ(s.alive(), c.type != Type::None);
  }
}

// Numbers are checked even when the type would give an empty slot, so "Nothing-a" fails although
// "None" alone parses. A hyphen is purely a separator, so "Commander--5" is no negative id: it has
// an empty second piece, and the error names SouldId.
TEST(Cell, MalformedNumbersAreErrorsWhateverTheType) {
  struct Case {
    const char* cell;
    const char* why;
  };
  // An empty piece differs from an absent one: "Commander-1-" fails on its stat, where
  // "Commander-1" would have no third piece to check. Values past 2147483647 are refused instead
  // of wrapping round.
  const Case cases[] = {
      {"Commander-x-5", "SouldId: expected a whole number from 0 to 2147483647, got \"x\""},
      {"Commander--5", "SouldId: expected a whole number from 0 to 2147483647, got \"\""},
      {"Commander-1-", "stat: expected a whole number from 0 to 2147483647, got \"\""},
      {"Boss-1-2.5", "stat: expected a whole number from 0 to 2147483647, got \"2.5\""},
      {"Boss-1-99999999999",
       "stat: expected a whole number from 0 to 2147483647, got \"99999999999\""},
      {"Nothing-a", "SouldId: expected a whole number from 0 to 2147483647, got \"a\""},
      {"None-1-5x", "stat: expected a whole number from 0 to 2147483647, got \"5x\""},
  };
  for (const Case& c : cases) {
    // Starts as a live Boss, so the check below proves that a failed parse clears the output and
    // does not merely leave it untouched.
    SoulData s(Type::Boss);
    std::string why;
    EXPECT_FALSE(SoulData::TryParseCell(c.cell, s, &why)) << c.cell;
    EXPECT_EQ(why, c.why) << c.cell;
    EXPECT_FALSE(s.alive()) << c.cell;  // left as an empty soul
    // The constructor has no way to report an error, so a malformed cell has to end as an empty
    // soul there.
    EXPECT_FALSE(SoulData(std::string_view(c.cell)).alive()) << c.cell;
  }
}

// Fills in the raw cells and locks and nothing else. The floors stay empty until InitData expands
// them.
CastleData Castle(std::vector<std::string> cells, std::vector<int> locks = {}) {
  CastleData c;
  c.data = std::move(cells);
  c.doorLockeds = std::move(locks);
  return c;
}

TEST(CastleCells, SixCellsWithALockMakeTwoFloors) {
  // Floors are cut in threes from the end of the list: indices 5, 4 and 3 make the ground floor,
  // and 2, 1 and 0 the one above. Lock 1 counts floors from the ground, so it closes the upper
  // one.
  CastleData c = Castle(
      {"", "", "Boss-2-500", "Commander-1-5", "Weapon-0-10-Summation", "Trap-0-2-Division"}, {1});
  ASSERT_TRUE(c.InitData());
  ASSERT_EQ(c.floors.size(), 2u);
  const FloorData& ground = c.floors[0];
  EXPECT_FALSE(ground.isDoorLocked);
  ASSERT_EQ(ground.souls.size(), 3u);
  // Cells walked from the last, so the list holds slot 5 first.
  EXPECT_EQ(ground.souls[0].type, Type::Trap);
  EXPECT_EQ(ground.souls[0].PositionIndex, 5);
  EXPECT_EQ(ground.souls[1].type, Type::Weapon);
  EXPECT_EQ(ground.souls[1].PositionIndex, 4);
  EXPECT_EQ(ground.souls[2].type, Type::Commander);
  EXPECT_EQ(ground.souls[2].PositionIndex, 3);
  const FloorData& top = c.floors[1];
  EXPECT_TRUE(top.isDoorLocked);
  // Empty cells leave no record behind, so this floor holds one soul, not three. The Boss at index
  // 2 is the first cell walked for its floor and therefore takes slot 5.
  ASSERT_EQ(top.souls.size(), 1u);
  EXPECT_EQ(top.souls[0].type, Type::Boss);
  EXPECT_EQ(top.souls[0].PositionIndex, 5);
  EXPECT_EQ(c.GetSoulCount(), 4);
}

TEST(CastleCells, SevenCellsMakeThreeFloorsWithTheLeftoverOnTop) {
  // Walking back from index 6, cells 6 to 4 fill floor 0, cells 3 to 1 fill floor 1, and the Girl
  // at index 0 is left alone on floor 2, where slots start again at 5.
  CastleData c = Castle({"Girl", "Commander-1-1", "Commander-1-2", "Commander-1-3", "Commander-1-4",
                         "Commander-1-5", "Commander-1-6"});
  ASSERT_TRUE(c.InitData());
  ASSERT_EQ(c.floors.size(), 3u);
  // Pairs each slot with its stat, so one comparison checks the order, the slot and the source
  // cell together.
  auto stats = [&](std::size_t f) {
    std::vector<std::pair<int, float>> out;
    for (const SoulData& s : c.floors[f].souls) out.push_back({s.PositionIndex, s.stat});
    return out;
  };
  using V = std::vector<std::pair<int, float>>;
  EXPECT_EQ(stats(0), (V{{5, 6}, {4, 5}, {3, 4}}));
  EXPECT_EQ(stats(1), (V{{5, 3}, {4, 2}, {3, 1}}));
  ASSERT_EQ(c.floors[2].souls.size(), 1u);
  EXPECT_EQ(c.floors[2].souls[0].type, Type::Girl);
  EXPECT_EQ(c.floors[2].souls[0].PositionIndex, 5);
  // This is one less than floors.size() when cells are left over, so it is no bound for a loop
  // over the floors.
  EXPECT_EQ(c.FloorCount(), 2);  // cells / 3, rounded down

  // Two leftover cells take slots 4 and 5; three empty cells are still a floor.
  CastleData two = Castle({"Key", "Chest", "", "", ""});
  ASSERT_TRUE(two.InitData());
  ASSERT_EQ(two.floors.size(), 2u);
  EXPECT_TRUE(two.floors[0].souls.empty());
  // Chest, at index 1, is walked before Key at index 0, so it comes first and takes slot 5.
  EXPECT_EQ(two.floors[1].souls[0].PositionIndex, 5);
  EXPECT_EQ(two.floors[1].souls[1].PositionIndex, 4);
}

TEST(CastleCells, LocksCellsAndFullForm) {
  // Naming a floor twice locks it once; a second mention does not toggle it open again.
  CastleData twice = Castle({"Commander-1-1", "", ""}, {0, 0});
  ASSERT_TRUE(twice.InitData());
  EXPECT_TRUE(twice.floors[0].isDoorLocked);

  // Empty data keeps the floors as read; cells replace them.
  FloorData read;
  read.isDoorLocked = true;
  read.AddSoul(SoulData(Type::Chest, 0, 0, 3));
  CastleData full;
  full.floors = {read, read};
  ASSERT_TRUE(full.InitData());
  EXPECT_EQ(full.floors.size(), 2u);
  CastleData both = full;
  // The copy brings along two locked floors with a chest each. Its three cells must replace them
  // entirely, leaving one unlocked floor and no trace of the old souls.
  both.data = {"", "Girl", ""};
  ASSERT_TRUE(both.InitData());
  ASSERT_EQ(both.floors.size(), 1u);
  EXPECT_FALSE(both.floors[0].isDoorLocked);
  EXPECT_EQ(both.floors[0].souls[0].type, Type::Girl);
}

TEST(CastleCells, BrokenCellsAndLocksLeaveFloorsAlone) {
  struct Case {
    std::vector<std::string> cells;
    std::vector<int> locks;
    CastleProblem::Field field;
    std::size_t index;
    const char* why;
  };
  // The index counts within the list that the field names: the cells for Data, the locks for
  // DoorLockeds. Six cells make floors 0 and 1, so lock 2 is already out of range.
  const Case cases[] = {
      {{"Commander-1-5", "Trap-x", "", ""},
       {},
       CastleProblem::Field::Data,
       1,
       "cell \"Trap-x\": SouldId: expected a whole number from 0 to 2147483647, got \"x\""},
      {{"", "", "", "", "", ""},
       {2},
       CastleProblem::Field::DoorLockeds,
       0,
       "floor 2 does not exist (the cells make 2 floors)"},
      {{"Girl"},
       {0, -1},
       CastleProblem::Field::DoorLockeds,
       1,
       "floor -1 does not exist (the cells make 1 floor)"},
  };
  for (const Case& c : cases) {
    CastleData castle = Castle(c.cells, c.locks);
    // Four floors serve as a marker. The cells in these cases would make two floors or one, so a
    // size of 4 afterwards shows that the failed call replaced nothing.
    castle.floors.resize(4);
    CastleProblem problem;
    EXPECT_FALSE(castle.InitData(&problem));
    EXPECT_EQ(castle.floors.size(), 4u);
    EXPECT_EQ(problem.field, c.field);
    EXPECT_EQ(problem.index, c.index);
    EXPECT_EQ(problem.why, c.why);
    // The lenient expansion still gives a usable castle.
    EXPECT_FALSE(castle.GetFloors().empty());
  }
}

TEST(CastleCells, EmptyPlaceShufflesFloorsAndKeepsRecords) {
  CastleData c;
  for (int i = 0; i < 4; ++i) {
    FloorData f;
    // Each floor has its empty place at index 1, so the expected address holds whichever floor the
    // shuffle puts first.
    f.souls = {SoulData(Type::Commander, 1, i, 3), SoulData(Type::None, -1, 0, 4 + i)};
    c.floors.push_back(f);
  }
  // These pointers aim into each floor's own souls buffer. Moving a vector hands its buffer over,
  // so they survive a shuffle that moves floors; copying the floors would leave them dangling.
  std::vector<SoulData*> before = c.GetSouls();
  SoulData* place = c.GetSoulDataEmpty();
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(place->type, Type::None);
  EXPECT_EQ(place, &c.floors[0].souls[1]);  // first floor after the shuffle
  // The records moved with their floors: every old pointer still names one.
  std::vector<SoulData*> after = c.GetSouls();
  // The new floor order is random, so both lists are sorted and compared purely as sets of
  // addresses.
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(before, after);
}

}  // namespace
