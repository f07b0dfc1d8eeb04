/*
 * Checks how level files are listed, loaded and solved, first on small hand-written folders and
 * then on the levels the game ships. ListLevelFiles turns a folder into an ordered list of
 * references, and CheckLevelFile turns each reference into a verdict, or into an error that names
 * the file. CheckVariants takes levels already loaded, has a callback re-roll some of them and
 * counts how many can still be won. The shipped-level test runs the whole chain, and seeds the
 * engine's global random generator before each round of re-rolls so that its results repeat.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Random.h"
#include "game/generator/LevelGenerator.h"
#include "game/solver/LevelCheck.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// An environment variable that is set but empty counts as unset, and the path fixed at build time
// is used.
std::string ContentDir() {
  const char* env = std::getenv("BRAWNIX_CONTENT_DIR");
  return env && *env ? env : BRAWNIX_SOURCE_CONTENT_DIR;
}

// Gives each test its own folder on disk. The process id and the test name keep runs in parallel
// apart. The last part is always "levels", because the names in results and errors begin with it,
// as in "levels/a.json".
class LevelFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            ("brawnix-check-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
            "levels";
    fs::create_directories(m_dir);
  }
  // Removes the parent, since deleting m_dir alone would leave the per-test folder behind.
  void TearDown() override { fs::remove_all(m_dir.parent_path()); }
  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(m_dir / name) << text;
  }
  fs::path m_dir;
};

// Won with one drop: 5 beats 2 and nobody is left.
constexpr const char* kEasy =
    R"({"Castles": [{"data": ["Commander-1-2"]}], "PlayerStat": 5, "Quest": 1})";

TEST_F(LevelFolder, WithoutAnIndexEveryJsonFileIsReadInNameOrder) {
  // Written in reverse, so that the sorted result cannot come from the order of creation.
  Write("b.json", kEasy);
  Write("a.json", kEasy);
  Write("notes.txt", "not a level");
  std::vector<LevelFileRef> files;
  std::string error;
  ASSERT_TRUE(ListLevelFiles(m_dir.string(), files, error)) << error;
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].path, m_dir.string() + "/a.json") << "the path as the folder was given";
  EXPECT_EQ(files[0].name, "levels/a.json");
  EXPECT_EQ(files[1].name, "levels/b.json");
}

TEST_F(LevelFolder, AnIndexFixesTheOrderAndNamesWhatIsMissing) {
  Write("index.json", R"({"levels": ["2.json", "", "1.json", "gone.json", "../x.json", 7]})");
  Write("1.json", kEasy);
  Write("2.json", R"({"Castles": [{"data": ["Commander-x-5"]}], "Quest": 1})");
  std::vector<LevelFileRef> files;
  std::string error;
  ASSERT_TRUE(ListLevelFiles(m_dir.string(), files, error)) << error;
  // Six entries give five references. The bad ones are not dropped: they stay in the list, and
  // CheckLevelFile reports each one's error when its turn comes.
  ASSERT_EQ(files.size(), 5u) << "the empty entry is skipped";
  EXPECT_EQ(files[0].name, "levels/2.json");
  EXPECT_EQ(files[1].name, "levels/1.json");

  LevelCheck broken = CheckLevelFile(files[0]);
  EXPECT_TRUE(broken.Broken());
  EXPECT_NE(broken.error.find("levels/2.json: Castles[0].data[0]"), std::string::npos)
      << broken.error;
  EXPECT_TRUE(CheckLevelFile(files[1]).Passed());
  EXPECT_NE(CheckLevelFile(files[2]).error.find("gone.json"), std::string::npos);
  EXPECT_NE(CheckLevelFile(files[3]).error.find("must be a file name"), std::string::npos);
  // The message counts positions in the index file, not in `files`: the 7 is entry 5 there but
  // files[4] here, because the empty entry was skipped.
  EXPECT_NE(CheckLevelFile(files[4]).error.find("levels[5]"), std::string::npos);
}

TEST_F(LevelFolder, ABrokenIndexOrAMissingFolderIsAnError) {
  // The JSON is cut off after the key, so it cannot be parsed. The folder is not read by file name
  // instead; listing fails.
  Write("index.json", R"({"levels": )");
  std::vector<LevelFileRef> files;
  std::string error;
  EXPECT_FALSE(ListLevelFiles(m_dir.string(), files, error));
  EXPECT_NE(error.find("levels/index.json"), std::string::npos) << error;
  EXPECT_FALSE(ListLevelFiles((m_dir / "nowhere").string(), files, error));
}

TEST_F(LevelFolder, TheWeaponOfferIsSolvedApart) {
  Write("a.json", R"({"Castles": [{"data": ["Commander-1-12"]}],
                      "PlayerStat": 5, "WeaponStat": 8, "Quest": 1})");
  // Without the offer, 5 meets 12 and loses. With it, 5 + 8 = 13 wins.
  LevelCheck c = CheckLevelFile({(m_dir / "a.json").string(), "levels/a.json", {}});
  EXPECT_FALSE(c.Passed()) << "the offer costs an ad, so it cannot be counted on";
  EXPECT_TRUE(c.hasOffer);
  EXPECT_TRUE(c.withOffer.Winnable());
}

TEST(VariantCheck, CountsTheCatalogueAndTheRerolledVariants) {
  std::vector<LevelData> levels(12);
  for (LevelData& l : levels) {
    l.Quest = 1;
    l.PlayerStat = 5;
    l.Castles.resize(1);
    l.Castles[0].floors.resize(1);
    l.Castles[0].floors[0].souls = {SoulData(SoulData::SoulType::Commander, 1, 2, 4)};
  }
  // The last level can only be won at its authored powers: a re-roll that
  // keeps the player above the enemy wins, one that makes them equal loses.
  levels[11].Castles[0].floors[0].souls[0].stat = 4;
  int calls = 0;
  // Stands in for the generator. It edits the level in place and returns the same object, and it
  // makes the enemy equal to the player, a tie that the player loses.
  LevelRegenerate tie = [&calls](LevelData& l) -> LevelData& {
    ++calls;
    l.Castles[0].floors[0].souls[0].stat = static_cast<float>(l.PlayerStat);
    return l;
  };
  VariantCheck v = CheckVariants(levels, tie);
  EXPECT_EQ(calls, kVariantBatches);
  // The catalogue is the twelve authored levels plus one variant per batch.
  EXPECT_EQ(v.catalogue, 12 + kVariantBatches);
  EXPECT_EQ(v.variants, kVariantBatches);
  EXPECT_EQ(v.winnable, 0);
  // One entry for twelve levels: a single level is re-rolled here, and none of its variants can be
  // won.
  EXPECT_EQ(v.winnableByLevel, std::vector<int>{0});
}

// The shipped levels: all winnable without the weapon offer, with honest
// labels (no hidden fraction on the winning line), and most re-rolled
// variants stay winnable.
TEST(ShippedLevels, AreAllWinnable) {
  std::vector<LevelFileRef> files;
  std::string error;
  ASSERT_TRUE(ListLevelFiles(ContentDir() + "/levels", files, error)) << error;
  ASSERT_EQ(files.size(), 50u);
  std::vector<LevelData> levels;
  for (const LevelFileRef& ref : files) {
    LevelCheck c = CheckLevelFile(ref);
    // A broken level stops the test, as it has no data to re-roll later. One that cannot be won is
    // only noted, so a single run names all such levels.
    ASSERT_FALSE(c.Broken()) << c.error;
    EXPECT_TRUE(c.result.Winnable()) << ref.name << ": " << ToString(c.result.status);
    EXPECT_FALSE(c.result.fractionalPower) << ref.name;
    if (c.hasOffer) {
      EXPECT_TRUE(c.withOffer.Winnable()) << ref.name;
    }
    levels.push_back(c.level);
  }
  EXPECT_EQ(levels[0].CastleCount(), 1);
  EXPECT_EQ(levels[1].CastleCount(), 1);

  // Seeded before any variant is made, so the counts below are the same on every run.
  engine::Random::Seed(12);
  LevelGenerator generator;
  VariantCheck v = CheckVariants(
      levels, [&generator](LevelData& l) -> LevelData& { return generator.GenerateNormal(l); });
  // The 50 authored levels plus 273 variants.
  EXPECT_EQ(v.catalogue, 323);
  EXPECT_EQ(v.unknown, 0);
  EXPECT_GE(v.Share(), 0.9) << v.winnable << " of " << v.variants;

  // The game's own variants, proven as they are made: all winnable, whatever the seed.
  for (std::uint64_t seed : {1u, 12u, 20u, 31u}) {
    engine::Random::Seed(seed);
    // A new generator for each seed, so the counters read from Variants() cover this round alone.
    LevelGenerator checked;
    VariantCheck all = CheckVariants(
        levels, [&checked](LevelData& l) -> LevelData& { return checked.GenerateVariant(l); });
    EXPECT_EQ(all.catalogue, 323);
    EXPECT_EQ(all.winnable, all.variants) << "seed " << seed;
    EXPECT_EQ(checked.Variants().authored, 0) << "seed " << seed;
  }
}

}  // namespace
}  // namespace game
