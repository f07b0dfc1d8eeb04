// The catalogue's variants: every one a player can win, re-rolled when a
// draw cannot be won, the authored powers kept when no draw can.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "game/framework/Vorn.h"
#include "game/generator/LevelGenerator.h"
#include "game/level/LevelCatalogue.h"
#include "game/level/LevelFile.h"
#include "game/solver/Solver.h"

namespace {

using game::LevelData;
using game::LevelGenerator;

LevelData Parse(const std::string& text) {
  auto r = game::ParseLevel(text, "t.json");
  EXPECT_TRUE(r.Ok()) << r.error;
  return r.level;
}

// 12 halved by the trap leaves 6 against the 5. A re-roll scales the divisor
// with the rest, so from a factor of 1.5 on the 12 is divided by 3 and the
// enemy wins: most plain re-rolls of this level cannot be won.
LevelData Fragile() {
  return Parse(R"({"Castles": [{"data": ["Trap-0-2-Division", "Commander-1-5"]}],
                   "PlayerStat": 12, "Quest": 1})");
}

bool Winnable(const LevelData& level) { return game::Solve(level).Winnable(); }

// Breaks the first `broken` draws of each variant (the enemy matches the
// player), then re-rolls as the real generator does.
struct BreaksFirstDraws : LevelGenerator {
  int broken = 0;
  mutable int draws = 0;
  LevelData& GenerateNormal(LevelData& levelData) const override {
    LevelGenerator::GenerateNormal(levelData);
    if (draws++ < broken)
      levelData.Castles[0].floors[0].souls[1].stat = static_cast<float>(levelData.PlayerStat) * 9;
    return levelData;
  }
};

TEST(Variant, AnUnwinnableDrawIsDrawnAgainFromTheAuthoredLevel) {
  const LevelData easy = Parse(R"({"Castles": [{"data": ["Commander-1-3", "Commander-1-4"]}],
                                   "PlayerStat": 5, "Quest": 1})");
  struct Case {
    int broken;
    int rerolled, rerolls, authored;
  };
  for (Case c :
       {Case{0, 0, 0, 0}, Case{3, 1, 3, 0},
        Case{LevelGenerator::kMaxVariantRerolls, 1, LevelGenerator::kMaxVariantRerolls, 0},
        Case{LevelGenerator::kMaxVariantRerolls + 1, 1, LevelGenerator::kMaxVariantRerolls, 1}}) {
    SCOPED_TRACE(c.broken);
    engine::Random::Seed(5);
    BreaksFirstDraws gen;
    gen.broken = c.broken;
    LevelData copy = easy.Clone();
    LevelData& out = gen.GenerateVariant(copy);
    EXPECT_EQ(&out, &copy);
    EXPECT_TRUE(Winnable(copy));
    EXPECT_EQ(gen.draws, std::min(c.broken, LevelGenerator::kMaxVariantRerolls) + 1);
    EXPECT_EQ(gen.Variants().variants, 1);
    EXPECT_EQ(gen.Variants().rerolled, c.rerolled);
    EXPECT_EQ(gen.Variants().rerolls, c.rerolls);
    EXPECT_EQ(gen.Variants().authored, c.authored);
    if (c.authored) {
      // No draw could be won: the authored powers stand, not a broken draw.
      EXPECT_EQ(copy.PlayerStat, 5);
      EXPECT_EQ(game::LevelToJson(copy), game::LevelToJson(easy));
    } else {
      // Each draw starts again from the authored powers: one factor in [1, 3].
      EXPECT_GE(copy.PlayerStat, 5);
      EXPECT_LE(copy.PlayerStat, 15);
      for (const auto& soul : copy.Castles[0].floors[0].souls) EXPECT_LE(soul.stat, 3 * 4);
    }
  }
}

// The catalogue through the checked re-roll, for several seeds: every
// variant of the fragile level can be won, where plain re-rolls of it
// mostly cannot; the counts are logged once and start afresh.
TEST(Variant, TheCatalogueHoldsOnlyWinnableVariantsForEverySeed) {
  std::vector<game::LevelAsset> assets;
  for (int i = 0; i < 11; ++i)
    assets.push_back({"x.json", R"({"Castles": [{"data": ["Commander-1-1"]}], "PlayerStat": 2,
                                    "Quest": 1})"});
  assets.push_back({"fragile.json", game::LevelToJson(Fragile())});
  ASSERT_TRUE(Winnable(Fragile()));
  int plainLosses = 0;
  for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    engine::Random::Seed(seed);
    Vorn::Vorn::SeedShuffles(seed);
    LevelGenerator gen;
    game::LevelCatalogue cat;
    cat.isGenerateLevel = true;
    cat.LevelAssetDatas = assets;
    cat.SetRegenerate([&gen](LevelData& l) -> LevelData& { return gen.GenerateVariant(l); });
    cat.LoadLevelAssetDatas();
    ASSERT_EQ(cat.LevelCount(), 12 + game::kVariantBatches);
    for (const LevelData& level : cat.Levels()) EXPECT_TRUE(Winnable(level));
    EXPECT_EQ(gen.Variants().variants, game::kVariantBatches);
    EXPECT_GT(gen.Variants().rerolled, 0);

    const LevelGenerator::VariantCounts counts = gen.Variants();
    engine::LogCapture log;
    gen.VariantsDone();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text,
              "Level variants: 7 made, " + std::to_string(counts.rerolled) +
                  " re-rolled to stay winnable (" + std::to_string(counts.rerolls) +
                  " draws again), " + std::to_string(counts.authored) + " kept the authored level");
    EXPECT_EQ(gen.Variants().variants, 0);

    LevelGenerator plain;
    for (int i = 0; i < game::kVariantBatches; ++i) {
      LevelData copy = Fragile();
      plainLosses += !Winnable(plain.GenerateNormal(copy));
    }
  }
  EXPECT_GT(plainLosses, 0);  // the fixture has teeth
}

}  // namespace
