/*
 * Checks the level generator by replaying its random draws and by testing rules that must hold for
 * many seeds. The tests seed the random sources, generate or re-roll a level, and compare it with
 * the authored level, with a second run or with a model of the player's power. The seed has to be
 * set again before each replay, because every draw moves the shared sources on. Smaller tests
 * cover the static helpers that lay out floors, count souls and assign stats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "game/framework/Vorn.h"
#include "game/generator/LevelGenerator.h"
#include "game/level/LevelFile.h"
#include "game/solver/Solver.h"

namespace {

using game::CastleData;
using game::FloorData;
using game::LevelData;
using game::LevelGenerator;
using game::SoulData;
using game::TemplateCounts;
using Type = SoulData::SoulType;
using Op = SoulData::OperationType;

// These counts set the id ranges used below. Monster ids run from 1 up to their count, while ids
// of the other kinds end one below it: 5 weapons give 4 as the highest id, 3 traps give 2 and 4
// shields give 3.
constexpr TemplateCounts kCounts{6, 5, 3, 4};

// Shuffles have a random source of their own, so seeding engine::Random alone would not make a
// level repeat.
void Seed(std::uint64_t s) {
  engine::Random::Seed(s);
  Vorn::Vorn::SeedShuffles(s * 7919 + 1);
}

// A small level with each kind of soul that a re-roll scales, three kinds it leaves alone, and
// blank entries. The order of the entries decides the order of the expected draws.
LevelData Authored() {
  auto r = game::ParseLevel(R"({"Castles": [
      {"data": ["Commander-1-9", "Weapon-0-2", "Chest", "Key", "Girl-0-4", "Trap-0-3-Subtraction"]},
      {"data": ["", "Boss-1-40", "", "Shield-0-5-Summation", "Weapon-0-7-Summation", "Trap-0-2-Division"]}
    ], "PlayerStat": 7, "WeaponStat": 3, "Quest": 3})",
                            "t.json");
  EXPECT_TRUE(r.Ok()) << r.error;
  return r.level;
}

TEST(Reroll, ScalesByOneFactorAndDrawsIdsInSoulOrder) {
  LevelGenerator gen(kCounts);
  for (std::uint64_t seed = 1; seed <= 50; ++seed) {
    const LevelData original = Authored();
    // The same seed replays the same draws: first the factor, then one id per
    // scaled soul, castle by castle, floor by floor, in each floor's order.
    Seed(seed);
    float r = Vorn::Vorn::RandomRange(1.0f, 3.0f);
    std::vector<int> ids;
    for (const CastleData& c : original.Castles) {
      for (const SoulData* s : c.GetSouls()) {
        // The ranges have to match those of the generator, or every later id in the replay goes
        // wrong too. Weapons and shields start at 1, traps at 0.
        switch (s->type) {
          case Type::Commander:
          case Type::Boss:
            ids.push_back(Vorn::Vorn::RandomRange(1, 6));
            break;
          case Type::Weapon:
            ids.push_back(Vorn::Vorn::RandomRange(1, 4));
            break;
          case Type::Trap:
            ids.push_back(Vorn::Vorn::RandomRange(0, 2));
            break;
          case Type::Shield:
            ids.push_back(Vorn::Vorn::RandomRange(1, 3));
            break;
          // Other kinds draw nothing; a draw here would shift all the ids that follow.
          default:
            break;
        }
      }
    }
    // The replay above has used up draws, so the generator needs the seed set again to start from
    // the same factor.
    Seed(seed);
    // The generator edits the level it is given and returns that same object, so it works on a
    // clone and the original stays for comparison.
    LevelData copy = original.Clone();
    LevelData& out = gen.GenerateNormal(copy);
    EXPECT_EQ(&out, &copy);
    ASSERT_GE(r, 1.0f);
    ASSERT_LE(r, 3.0f);
    // Scaled values are cut, not rounded: with r = 2.5 a player power of 7 becomes 17 and a weapon
    // stat of 3 becomes 7. Quest is not scaled.
    EXPECT_EQ(out.PlayerStat, static_cast<int>(r * 7.0f));
    EXPECT_EQ(out.WeaponStat, static_cast<int>(r * 3.0f));
    EXPECT_EQ(out.Quest, 3);
    std::size_t next = 0;
    for (std::size_t c = 0; c < out.Castles.size(); ++c) {
      std::vector<const SoulData*> before = original.Castles[c].GetSouls();
      std::vector<const SoulData*> after = std::as_const(out.Castles[c]).GetSouls();
      ASSERT_EQ(before.size(), after.size());
      for (std::size_t i = 0; i < before.size(); ++i) {
        const SoulData& b = *before[i];
        const SoulData& a = *after[i];
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.operation, b.operation);
        EXPECT_EQ(a.PositionIndex, b.PositionIndex);
        bool scaled = b.type == Type::Commander || b.type == Type::Boss || b.type == Type::Weapon ||
                      b.type == Type::Trap || b.type == Type::Shield;
        if (scaled) {
          // Whatever the operation: a x2 weapon becomes x trunc(2r).
          EXPECT_EQ(a.stat, std::trunc(r * b.stat));
          // next moves only for scaled souls and runs on across castles, just as the ids were
          // collected.
          EXPECT_EQ(a.SouldId, ids[next++]);
        } else {
          EXPECT_EQ(a.stat, b.stat);  // chests, keys and girls keep everything
          EXPECT_EQ(a.SouldId, b.SouldId);
        }
      }
      for (std::size_t f = 0; f < out.Castles[c].floors.size(); ++f)
        EXPECT_EQ(out.Castles[c].floors[f].isDoorLocked,
                  original.Castles[c].floors[f].isDoorLocked);
    }
    // Every id drawn in the replay must have been matched to a soul.
    EXPECT_EQ(next, ids.size());
  }
}

TEST(Reroll, NeverPicksShieldZero) {
  // These counts leave one possible id per kind: 1 for the single monster, 1 for weapons and
  // shields as 0 is left out, and 0 for the single trap. A shield 0 would therefore fail at once.
  LevelGenerator gen(TemplateCounts{1, 2, 1, 2});
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    Seed(seed);
    LevelData l = Authored();
    gen.GenerateNormal(l);
    for (const SoulData* s : l.Castles[1].GetSouls()) {
      // Castle 1 holds a boss, a shield, a weapon and a trap.
      EXPECT_EQ(s->SouldId, s->type == Type::Trap ? 0 : 1) << static_cast<int>(s->type);
    }
  }
}

TEST(NewLevel, LevelFiveIsOneTallCastle) {
  LevelGenerator gen(kCounts);
  // Gathered over all seeds, since a single level need not contain a shield 0.
  bool sawShieldZero = false;
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    Seed(seed);
    engine::LogCapture quiet;
    LevelData l = gen.GenerateNormal(5);
    ASSERT_EQ(l.CastleCount(), 1);
    const CastleData& c = l.Castles[0];
    EXPECT_TRUE(c.floors.size() == 3 || c.floors.size() == 4);
    EXPECT_GE(l.PlayerStat, 5);
    EXPECT_LE(l.PlayerStat, 15);
    EXPECT_EQ(l.Quest, 1);
    EXPECT_GE(l.WeaponStat, 5);
    EXPECT_LE(l.WeaponStat, 20);
    for (const FloorData& f : c.floors) {
      EXPECT_FALSE(f.isDoorLocked);
      ASSERT_GE(f.souls.size(), 1u);
      ASSERT_LE(f.souls.size(), 3u);
      // Souls keep the highest slots of their floor.
      std::vector<int> pos;
      for (const SoulData& s : f.souls) pos.push_back(s.PositionIndex);
      // Souls may stand in the floor's list in any order, so the positions are sorted before they
      // are compared.
      std::sort(pos.begin(), pos.end());
      // A floor has slots 0 to 5 and fills them from the top: two souls must hold 4 and 5, three
      // must hold 3, 4 and 5.
      for (std::size_t i = 0; i < pos.size(); ++i)
        EXPECT_EQ(pos[i], static_cast<int>(6 - pos.size() + i));
      for (const SoulData& s : f.souls) {
        EXPECT_TRUE(s.alive());
        switch (s.type) {
          case Type::Commander:
            EXPECT_GE(s.SouldId, 1);
            EXPECT_LE(s.SouldId, 6);
            break;
          case Type::Weapon:
            EXPECT_EQ(s.operation, Op::Multiplication);
            EXPECT_TRUE(s.stat == 2 || s.stat == 3);
            EXPECT_GE(s.SouldId, 1);
            EXPECT_LE(s.SouldId, 4);
            break;
          case Type::Shield:
            EXPECT_TRUE(s.operation == Op::Summation || s.operation == Op::Multiplication);
            EXPECT_LE(s.SouldId, 3);
            sawShieldZero |= s.SouldId == 0;
            break;
          case Type::Trap:
            EXPECT_TRUE(s.operation == Op::Subtraction || s.operation == Op::Division);
            // Only a dividing trap is tied to 2 or 3; a subtracting trap may have another stat.
            EXPECT_TRUE(s.operation != Op::Division || s.stat == 2 || s.stat == 3);
            EXPECT_LE(s.SouldId, 2);
            break;
          default:
            ADD_FAILURE() << "unexpected type " << static_cast<int>(s.type);
        }
      }
    }
  }
  EXPECT_TRUE(sawShieldZero);  // a new level may use shield 0
}

TEST(NewLevel, CastleCountGrowsWithTheLevelAndTheLastIsTall) {
  LevelGenerator gen(kCounts);
  // Keeps the largest count seen, so the test shows that the limit of 5 castles is reached and not
  // merely respected.
  int most = 0;
  for (std::uint64_t seed = 1; seed <= 100; ++seed) {
    Seed(seed);
    engine::LogCapture quiet;
    LevelData l = gen.GenerateNormal(100);
    ASSERT_GE(l.CastleCount(), 1);
    ASSERT_LE(l.CastleCount(), 5);
    most = std::max(most, l.CastleCount());
    EXPECT_GE(l.Castles.back().floors.size(), 3u);
    for (const CastleData& c : l.Castles) EXPECT_LE(c.floors.size(), 4u);
  }
  EXPECT_EQ(most, 5);
}

TEST(NewLevel, SameSeedsSameLevel) {
  LevelGenerator gen(kCounts);
  engine::LogCapture quiet;
  Seed(42);
  std::string a = game::LevelToJson(gen.GenerateNormal(120));
  // Without this second seeding the next level would continue the sequence of the first and differ
  // from it.
  Seed(42);
  std::string b = game::LevelToJson(gen.GenerateNormal(120));
  EXPECT_EQ(a, b);
}

// `levels generate` keeps only levels the solver decides. With a small search limit many
// draws at level 150 are undecided: each is drawn again from the same random sources, so
// the level kept is the first decided one of the plain draws in order, and a seed repeats
// it exactly.
TEST(NewLevel, UndecidedLevelsAreDrawnAgainReproducibly) {
  constexpr std::size_t kLimit = 3000;
  game::SolveOptions plain;
  plain.model.takeWeaponOffer = false;
  // The limit must be the one passed to GenerateDecided: with another limit, the check by hand
  // could judge the same draw differently.
  plain.maxStates = kLimit;
  LevelGenerator gen(kCounts);
  engine::LogCapture quiet;
  int rerolledSeeds = 0;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    Seed(seed);
    // Starts at -1 so that the check for at least 0 also proves the generator wrote a value.
    int rerolls = -1;
    bool decided = false;
    LevelData kept = gen.GenerateDecided(150, &rerolls, &decided, kLimit);
    ASSERT_GE(rerolls, 0);
    if (rerolls > 0) ++rerolledSeeds;
    if (decided) {
      EXPECT_NE(Solve(kept, plain).status, game::SolveStatus::Unknown) << seed;
    }
    // The same draws by hand: the first rerolls are undecided, the next is the one kept.
    Seed(seed);
    // Each level drawn here moves the random sources to where the next re-roll began, so exactly
    // this many draws must come before the kept one. This relies on Solve drawing nothing from
    // those sources.
    for (int i = 0; i < rerolls; ++i)
      EXPECT_EQ(Solve(gen.GenerateNormal(150), plain).status, game::SolveStatus::Unknown) << seed;
    EXPECT_EQ(game::LevelToJson(gen.GenerateNormal(150)), game::LevelToJson(kept)) << seed;
    Seed(seed);
    // Both out parameters may be null, and leaving them out does not change the level.
    EXPECT_EQ(game::LevelToJson(gen.GenerateDecided(150, nullptr, nullptr, kLimit)),
              game::LevelToJson(kept))
        << seed;
  }
  EXPECT_GT(rerolledSeeds, 0);  // the limit is small enough that the re-roll is exercised
}

// One castle, one floor with n empty places: FillSoulData then writes the
// list in order, so the floor shows exactly what GenerateSoul built.
CastleData OneLongFloor(int n) {
  FloorData f;
  // Each place gets its index as its position, which lets a test check later that filling the list
  // has not moved the places.
  for (int i = 0; i < n; ++i) f.souls.emplace_back(Type::None, -1, 0, i);
  CastleData c;
  c.floors = {f};
  return c;
}

TEST(GenerateSoul, MixShuffleAndBeatablePowers) {
  LevelGenerator gen(kCounts);
  const int places = 20;
  const int playerStat = 10;
  int weapons = 0, traps = 0;
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    Seed(seed);
    std::vector<CastleData> castles = {OneLongFloor(places)};
    // Created afresh for each seed, so the log holds only the lines of this one GenerateSoul call.
    engine::LogCapture log;
    gen.GenerateSoul(castles, playerStat);
    const std::vector<SoulData>& list = castles[0].floors[0].souls;

    // The four log lines, in order, even for a count of 0.
    ASSERT_EQ(log.Lines().size(), 4u);
    const char* order[] = {"Commander", "Trap", "Weapon", "Shield"};
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(
          log.Lines()[i].text.starts_with(std::string("CreateSoulDataEmpty: ") + order[i] + " - "))
          << log.Lines()[i].text;

    int equip = 0, trap = 0;
    for (const SoulData& s : list) {
      EXPECT_TRUE(s.alive());
      equip += s.type == Type::Weapon || s.type == Type::Shield;
      trap += s.type == Type::Trap;
    }
    weapons += equip;
    traps += trap;
    EXPECT_LE(equip, 6);  // trunc(0.3 x 20)
    // Traps are counted from the places that equipment leaves free: with 6 of 20 taken, 0.3 x 14 =
    // 4.2 allows 4 traps at most.
    EXPECT_LE(trap, static_cast<int>(0.3f * (places - equip)));
    EXPECT_EQ(log.Lines()[1].text, "CreateSoulDataEmpty: Trap - " + std::to_string(trap));
    // Places keep their positions.
    for (int i = 0; i < places; ++i) EXPECT_EQ(list[i].PositionIndex, i);
    // The last soul met is a fight or a trap.
    EXPECT_TRUE(list.back().type == Type::Commander || list.back().type == Type::Trap);

    // Powers stay within what the player can have gathered.
    long long power = playerStat, cap = playerStat;
    // Replays the fight in list order. From power 10, a commander of 8 gives power 18 and cap 30,
    // so the next limit is 18. A x3 weapon then gives power 54 and cap 50, so the cap becomes the
    // limit.
    for (const SoulData& s : list) {
      // The limit is at least 1, because a subtracting trap as strong as the player leaves a power
      // of 0.
      long long limit = std::max(1LL, std::min(power, cap));
      bool item = s.type == Type::Weapon || s.type == Type::Shield;
      // Multiplying items and dividing traps change the power by a factor, so their stat is 2 or 3
      // and the limit does not apply.
      bool product = (item && s.operation == Op::Multiplication) ||
                     (s.type == Type::Trap && s.operation == Op::Division);
      if (product) {
        EXPECT_TRUE(s.stat == 2 || s.stat == 3);
      } else {
        EXPECT_GE(s.stat, 1);
        EXPECT_LE(s.stat, limit);
      }
      int v = static_cast<int>(s.stat);
      if (s.type == Type::Commander || (item && s.operation == Op::Summation))
        power += v;
      else if (item)
        power *= v;
      else if (s.operation == Op::Division)
        power /= v;
      else
        power -= v;
      // The cap rises after every soul, whatever its kind, and stops at 300.
      cap = std::min(cap + 20, 300LL);
    }
  }
  // Guards against passing emptily: if no equipment or traps were made, the bounds above would
  // hold without testing anything.
  EXPECT_GT(weapons, 0);
  EXPECT_GT(traps, 0);
}

TEST(GenerateSoul, ThreeSinglePlacesGetNoEquipmentOrTraps) {
  LevelGenerator gen(kCounts);
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    Seed(seed);
    CastleData c;
    c.floors = LevelGenerator::CreateFloors(0);
    // Three places are too few for a share of 0.3: 0.3 x 3 = 0.9 is cut to 0, for equipment and
    // for traps alike.
    for (int i = 0; i < 3; ++i) {
      FloorData f;
      f.souls = LevelGenerator::CreateSoulData(1);
      c.floors.push_back(f);
    }
    std::vector<CastleData> castles = {c};
    engine::LogCapture quiet;
    gen.GenerateSoul(castles, 8);
    for (const FloorData& f : castles[0].floors) {
      ASSERT_EQ(f.souls.size(), 1u);
      EXPECT_EQ(f.souls[0].type, Type::Commander);
      // A single soul takes the top slot, 6 - 1 = 5.
      EXPECT_EQ(f.souls[0].PositionIndex, 5);
    }
  }
}

TEST(GenerateStat, FollowsTheListOrder) {
  // Hand-made list: limit is min(power, cap) before each soul, cap grows 20 a soul.
  std::vector<SoulData> list;
  // Only type and operation are set; the stat is what GenerateStat has to fill in.
  auto add = [&](Type t, Op op) {
    SoulData s(t);
    s.operation = op;
    list.push_back(s);
  };
  add(Type::Trap, Op::Subtraction);  // limit 5: takes power to 0..4
  add(Type::Trap, Op::Subtraction);  // limit <= 4 (or RandomRange(1, 0) = 1 at 0)
  add(Type::Chest, Op::Multiplication);
  add(Type::Weapon, Op::Multiplication);
  for (std::uint64_t seed = 1; seed <= 50; ++seed) {
    Seed(seed);
    // Works on a copy, so each seed starts from souls without stats.
    std::vector<SoulData> l = list;
    LevelGenerator::GenerateStat(l, 5);
    EXPECT_GE(l[0].stat, 1);
    EXPECT_LE(l[0].stat, 5);
    EXPECT_GE(l[1].stat, 1);
    // If the first trap takes 2 of the 5, the second may take up to 3. If it takes all 5, power is
    // 0 and the second still gets 1.
    EXPECT_LE(l[1].stat, std::max(1.0f, 5 - l[0].stat));
    EXPECT_EQ(l[2].stat, 0);  // no change for other types
    EXPECT_TRUE(l[3].stat == 2 || l[3].stat == 3);
  }
  // Huge chains saturate instead of overflowing.
  std::vector<SoulData> many(40, SoulData(Type::Weapon));
  // The commander comes last, so its stat is drawn after the power of all 40 weapons has built up.
  many.push_back(SoulData(Type::Commander));
  LevelGenerator::GenerateStat(many, 1000);
  // The cap decides here. It starts at the player's 1000 but falls to 300 after the first soul,
  // however large the power grows.
  EXPECT_LE(many.back().stat, 300);
}

TEST(Helpers, SlotsAndCounts) {
  EXPECT_EQ(LevelGenerator::GetMaxSlotOfOneFloor(), 3);
  EXPECT_EQ(LevelGenerator::GetMaxSlotOfOneCastle(), 12);
  // Three castles of 12 slots each, which is four floors of three.
  EXPECT_EQ(LevelGenerator::GetMaxSlot(3), 36);
  for (int n = 1; n <= 3; ++n) {
    std::vector<SoulData> s = LevelGenerator::CreateSoulData(n);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(s[i].PositionIndex, 6 - n + i);
      EXPECT_EQ(s[i].SouldId, -1);
      // Fresh souls are only places with id -1, and they do not count as alive until the generator
      // fills them.
      EXPECT_FALSE(s[i].alive());
    }
  }
  for (std::uint64_t seed = 1; seed <= 50; ++seed) {
    Seed(seed);
    int e = LevelGenerator::GetEquipCount(10);
    EXPECT_GE(e, 0);
    // The most equipment for 10 places is 0.3 x 10 = 3.
    EXPECT_LE(e, 3);
    EXPECT_EQ(LevelGenerator::GetCastleCompetitorCount(39), 1);
    int p = LevelGenerator::GetPlayStat(30);
    EXPECT_GE(p, 30);
    EXPECT_LE(p, 40);
    int tc = LevelGenerator::GetTrapAndCommanderCount(31, 9);
    EXPECT_GE(tc, 5);
    EXPECT_LE(tc, 9);
  }
  // The capture starts after the helper calls above, so its first line is the one written by the
  // next call.
  engine::LogCapture log;
  LevelGenerator gen(kCounts);
  // A count of 0 gives an empty list but still writes its log line.
  EXPECT_TRUE(gen.CreateSoulDataEmpty(0, Type::Trap).empty());
  EXPECT_EQ(log.Lines().at(0).text, "CreateSoulDataEmpty: Trap - 0");
  EXPECT_EQ(log.Lines().at(0).level, engine::LogLevel::Info);
}

TEST(Helpers, TemplateCountsAreTheGivenOnesOrTheDefaults) {
  EXPECT_EQ(LevelGenerator().Counts().Monsters, TemplateCounts{}.Monsters);
  EXPECT_EQ(LevelGenerator(TemplateCounts{9, 2, 1, 2}).Counts().Monsters, 9);
}

}  // namespace
