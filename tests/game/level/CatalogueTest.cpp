#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/store/PrefsStore.h"
#include "game/economy/DataManager.h"
#include "game/framework/Vorn.h"
#include "game/level/LevelCatalogue.h"
#include "support/WorldFixture.h"

namespace fs = std::filesystem;

namespace {

using game::LevelAsset;
using game::LevelCatalogue;
using game::LevelData;

// A level whose PlayerStat names the file it came from.
std::string LevelText(int n) {
  // The number goes into the enemy's cell as well: 3 gives the cell Commander-1-3 and PlayerStat
  // 3.
  return "{\"Castles\": [{\"data\": [\"Commander-1-" + std::to_string(n) +
         "\"]}], \"PlayerStat\": " + std::to_string(n) + ", \"Quest\": 1}";
}

// Counts from 1, so entry i sits at index i - 1 and its PlayerStat equals the level number it gets
// when nothing is skipped.
std::vector<LevelAsset> Assets(int count) {
  std::vector<LevelAsset> out;
  for (int i = 1; i <= count; ++i)
    out.push_back({"levels/" + std::to_string(i) + ".json", LevelText(i)});
  return out;
}

// Marks each variant so its origin and batch show: PlayerStat += 1000 per call.
struct CountingRegenerate {
  // Points at a counter outside, so a copy of this functor held by a catalogue still counts where
  // the test can read it. The counter must outlive the catalogue.
  int* calls;
  LevelData& operator()(LevelData& l) const {
    ++*calls;
    // The call's own number, which shows the order in which variants were made.
    l.WeaponStat = *calls;
    l.PlayerStat += 1000;
    return l;
  }
};

// A world is current for DataManager, which reads the store through it.
class Catalogue : public testsupport::WorldTest {
 protected:
  // The prefs store is global to the process, not part of the fixture, so it is reset on both
  // sides of each test.
  void SetUp() override { engine::SetPrefs(nullptr); }
  void TearDown() override { engine::SetPrefs(nullptr); }

  // Loads without asking for a level, so m_calls is still 0 when the catalogue is returned. Tests
  // that need other flags or another store set the catalogue up by hand.
  LevelCatalogue Build(std::vector<LevelAsset> assets) {
    LevelCatalogue c;
    c.SetStore(&engine::Prefs());
    c.isGenerateLevel = true;
    c.LevelAssetDatas = std::move(assets);
    c.SetRegenerate(CountingRegenerate{&m_calls});
    c.LoadLevel();
    c.LoadLevelAssetDatas();
    return c;
  }
  int m_calls = 0;
};

// Up to 11 files nothing is added. From the twelfth on, each file brings seven variants: 13 files
// give 13 + 7 * 2 = 27 levels, 50 give 50 + 7 * 39 = 323.
TEST_F(Catalogue, SizeIsAuthoredPlusSevenBatchesFromTheTwelfth) {
  struct Case {
    int files;
    int levels;
  };
  for (Case c : {Case{0, 0}, Case{4, 4}, Case{11, 11}, Case{12, 19}, Case{13, 27}, Case{50, 323}}) {
    m_calls = 0;
    LevelCatalogue cat = Build(Assets(c.files));
    EXPECT_EQ(cat.LevelCount(), c.levels) << c.files << " files";
    EXPECT_EQ(m_calls, 0) << "variants are made when first asked for";
    // Asking for the whole list makes every variant, one re-roll each: 19 - 12 = 7 calls for 12
    // files.
    cat.Levels();
    EXPECT_EQ(m_calls, c.levels - c.files);
  }
  // With 50 files: level 51 is the first variant of level 12, level 90 the first of the second
  // batch.
  m_calls = 0;
  LevelCatalogue cat = Build(Assets(50));
  const auto& l = cat.Levels();
  EXPECT_EQ(l[49].PlayerStat, 50);
  // 1012 and not 2012 in later batches too: each variant starts from the authored level, not from
  // the variant before it.
  EXPECT_EQ(l[50].PlayerStat, 1012);
  EXPECT_EQ(l[50].WeaponStat, 1);
  EXPECT_EQ(l[88].PlayerStat, 1050);
  EXPECT_EQ(l[89].PlayerStat, 1012);
  EXPECT_EQ(l[322].PlayerStat, 1050);
  // The last of 7 * 39 = 273 calls, so the variants were made in list order.
  EXPECT_EQ(l[322].WeaponStat, 273);
  // The authored levels are never touched by the re-roll.
  EXPECT_EQ(l[11].PlayerStat, 12);
}

// Draws like the generator: range draws and shuffles from the global sources.
struct DrawingRegenerate {
  LevelData& operator()(LevelData& l) const {
    std::vector<int> order{1, 2, 3, 4, 5, 6};
    Vorn::Vorn::Shuffle(order);
    // Both sources show in one number: the last digit comes from the shuffle, the digits before it
    // from the range draw. A draw of 4321 with 3 shuffled to the front gives 43213.
    l.PlayerStat = Vorn::Vorn::RandomRange(1, 1'000'000) * 10 + order[0];
    l.WeaponStat = Vorn::Vorn::RandomRange(1, 1'000'000);
    return l;
  }
};

// A variant is the same whichever order levels are asked for in, and making one moves no other
// draw of the run; the run's seed still decides them all.
TEST_F(Catalogue, VariantsAreMadeOnDemandFromSeedsOfTheirOwn) {
  // Seeds both global sources before loading, so two catalogues built from the same seed start
  // alike.
  auto build = [](std::uint64_t seed) {
    engine::Random::Seed(seed);
    Vorn::Vorn::SeedShuffles(seed);
    LevelCatalogue c;
    c.isGenerateLevel = true;
    c.LevelAssetDatas = Assets(13);
    c.SetRegenerate(DrawingRegenerate{});
    c.LoadLevelAssetDatas();
    return c;
  };
  LevelCatalogue all = build(9);
  // Taken after loading but before any variant exists. The lazy catalogue below takes the same two
  // draws after making some, so they match only if making variants leaves the global sources where
  // they were.
  const int nextDraw = engine::Random::Range(0, 1'000'000'000);
  const int nextShuffle = Vorn::Vorn::Draw(1'000'000'000);
  std::vector<std::pair<int, int>> expected;
  for (const LevelData& l : all.Levels()) expected.push_back({l.PlayerStat, l.WeaponStat});
  ASSERT_EQ(expected.size(), 27u);
  EXPECT_NE(expected[13], expected[15]);  // two variants of level 13 differ

  LevelCatalogue lazy = build(9);
  // Every number is above 13, so each one is a variant. They are asked for out of order, and 27
  // twice, to show that neither order nor repetition changes the result.
  for (int level : {27, 14, 20, 15, 27}) {
    LevelData l = lazy.GetLevelData(level);
    EXPECT_EQ(std::make_pair(l.PlayerStat, l.WeaponStat), expected[level - 1]) << level;
  }
  EXPECT_EQ(engine::Random::Range(0, 1'000'000'000), nextDraw);
  EXPECT_EQ(Vorn::Vorn::Draw(1'000'000'000), nextShuffle);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(std::make_pair(lazy.Levels()[i].PlayerStat, lazy.Levels()[i].WeaponStat),
              expected[i])
        << i;

  LevelCatalogue other = build(10);
  EXPECT_NE(std::make_pair(other.Levels()[20].PlayerStat, other.Levels()[20].WeaponStat),
            expected[20]);
}

// Of four entries the second is empty and the third has a bad cell, so the fourth becomes level 2.
// Only the bad cell is an error; the empty text is passed over without one.
TEST_F(Catalogue, EmptyAndBrokenEntriesAreSkippedAndTheNextTakesTheirNumber) {
  std::vector<LevelAsset> assets = Assets(4);
  assets[1].text.clear();
  assets[2].text = "{\"Castles\": [{\"data\": [\"Boss-x\"]}]}";
  engine::LogCapture log;
  LevelCatalogue cat = Build(assets);
  ASSERT_EQ(cat.LevelCount(), 2);
  EXPECT_EQ(cat.Levels()[1].PlayerStat, 4);
  ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("levels/3.json: Castles[0].data[0]: cell \"Boss-x\""));
}

TEST_F(Catalogue, NextLevelStopsAtTheLastAndStillSaves) {
  LevelCatalogue cat = Build(Assets(3));
  EXPECT_EQ(cat.currentLevel, 1);  // nothing stored yet
  cat.NextLevel();
  EXPECT_EQ(cat.currentLevel, 2);
  EXPECT_EQ(game::DataManager::GetCurrentLevel(), 2);
  cat.NextLevel();
  cat.NextLevel();
  EXPECT_EQ(cat.currentLevel, 3);
  // Puts a wrong number in the store behind the catalogue's back. Getting 3 back proves that
  // NextLevel writes even when it cannot advance, and that it goes by its own number, not the
  // stored one.
  engine::Prefs().SetInt("CurrentLevel", 77);
  cat.NextLevel();
  EXPECT_EQ(engine::Prefs().GetInt("CurrentLevel"), 3);
}

TEST_F(Catalogue, StoredNumberIsReadAndBoundedIntoTheCatalogue) {
  engine::Prefs().SetInt("CurrentLevel", 3);
  EXPECT_EQ(Build(Assets(5)).currentLevel, 3);

  // With five levels, 9 comes down to 5, while 0 and -4 come up to 1. Each correction logs one
  // warning.
  for (int stored : {9, 0, -4}) {
    engine::Prefs().SetInt("CurrentLevel", stored);
    engine::LogCapture log;
    LevelCatalogue cat = Build(Assets(5));
    EXPECT_EQ(cat.currentLevel, stored > 5 ? 5 : 1) << stored;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_EQ(cat.GetCurrentLevelData().PlayerStat, cat.currentLevel);
  }
}

TEST_F(Catalogue, AGivenStoreIsTheOnlyOneReadAndWritten) {
  // Declared before the catalogue, which is given a bare pointer to it, so the store is destroyed
  // after the catalogue.
  std::unique_ptr<engine::PrefsStore> own = engine::PrefsStore::OpenInMemory();
  own->SetInt("CurrentLevel", 2);
  // 2 and 4 are both valid among five levels, so reading the wrong store would show as a wrong
  // number and not be hidden by the bounding.
  engine::Prefs().SetInt("CurrentLevel", 4);
  LevelCatalogue cat;
  cat.SetStore(own.get());
  cat.isGenerateLevel = true;
  cat.LevelAssetDatas = Assets(5);
  cat.LoadLevel();
  cat.LoadLevelAssetDatas();
  EXPECT_EQ(cat.currentLevel, 2);
  cat.NextLevel();
  EXPECT_EQ(own->GetInt("CurrentLevel"), 3);
  EXPECT_EQ(engine::Prefs().GetInt("CurrentLevel"), 4);
}

TEST_F(Catalogue, FixedTestLevelIgnoresTheStoreButNextLevelWritesIt) {
  engine::Prefs().SetInt("CurrentLevel", 2);
  LevelCatalogue cat;
  cat.SetStore(&engine::Prefs());
  cat.isGenerateLevel = true;
  cat.isTestFixLevel = true;
  cat.currentLevel = 5;
  // Eight files leave room above level 5, so the 6 written by NextLevel is a real step and not the
  // last level's bound.
  cat.LevelAssetDatas = Assets(8);
  cat.LoadLevel();
  cat.LoadLevelAssetDatas();
  EXPECT_EQ(cat.GetCurrentLevelData().PlayerStat, 5);
  cat.NextLevel();
  EXPECT_EQ(engine::Prefs().GetInt("CurrentLevel"), 6);
}

TEST_F(Catalogue, CurrentLevelIsAFreshIndependentCopy) {
  LevelCatalogue cat = Build(Assets(2));
  LevelData a = cat.GetCurrentLevelData();
  LevelData b = cat.GetCurrentLevelData();
  a.Castles[0].floors[0].souls[0].stat = 500;
  EXPECT_EQ(b.Castles[0].floors[0].souls[0].stat, 1);
  EXPECT_EQ(cat.Levels()[0].Castles[0].floors[0].souls[0].stat, 1);

  // Without generation the files are not read; the levels are supplied.
  LevelCatalogue supplied;
  // isGenerateLevel is left at its default here, and the three texts given produce no levels.
  supplied.LevelAssetDatas = Assets(3);
  supplied.LoadLevelAssetDatas();
  EXPECT_EQ(supplied.LevelCount(), 0);
  engine::LogCapture log;
  EXPECT_TRUE(supplied.GetCurrentLevelData().Castles.empty());  // no crash, an error line
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

// Gives each test a folder of its own under the system's temporary directory. The test's name is
// part of the path, so tests of this fixture do not share files.
class LevelFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            ("brawnix_levels_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
            "levels";
    // Clears what an interrupted run may have left; the parent goes too, as it belongs to this
    // test alone.
    fs::remove_all(m_dir.parent_path());
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir.parent_path()); }
  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it. Binary mode keeps the text byte for byte.
    std::ofstream(m_dir / name, std::ios::binary) << text;
  }
  fs::path m_dir;
};

// The index runs from L50 down to L1, so position p holds file 51 - p: the 12th entry, the first
// to get variants, is L39.
TEST_F(LevelFolder, FiftyFilesInIndexOrderMake323Levels) {
  std::string index = "{\"levels\": [";
  for (int i = 50; i >= 1; --i) {  // the index, not the names, fixes the order
    std::string name = "L" + std::to_string(i) + ".json";
    Write(name, LevelText(i));
    index += "\"" + name + "\"" + (i > 1 ? "," : "");
  }
  Write("index.json", index + "]}");
  std::vector<LevelAsset> assets = game::ReadLevelAssets(m_dir.string());
  ASSERT_EQ(assets.size(), 50u);
  EXPECT_EQ(assets[0].name, "levels/L50.json");
  int calls = 0;
  LevelCatalogue cat;
  cat.isGenerateLevel = true;
  cat.LevelAssetDatas = assets;
  cat.SetRegenerate(CountingRegenerate{&calls});
  cat.LoadLevelAssetDatas();
  EXPECT_EQ(cat.LevelCount(), 323);
  EXPECT_EQ(cat.Levels()[0].PlayerStat, 50);
  EXPECT_EQ(cat.Levels()[50].PlayerStat, 1000 + 39);  // variant of the 12th entry
}

// Each of the six index entries keeps its place in the result, even one that cannot be read. The
// missing file, the number and the path outside the folder are errors; the empty name gives an
// empty text without one, and a file listed twice is read twice.
TEST_F(LevelFolder, IndexProblemsAreLoggedAndSkipped) {
  Write("a.json", LevelText(1));
  Write("index.json", R"({"levels": ["a.json", "", "gone.json", 7, "../x.json", "a.json"]})");
  engine::LogCapture log;
  std::vector<LevelAsset> assets = game::ReadLevelAssets(m_dir.string());
  ASSERT_EQ(assets.size(), 6u);
  EXPECT_EQ(assets[0].text, LevelText(1));
  EXPECT_TRUE(assets[1].text.empty());
  EXPECT_TRUE(assets[2].text.empty());
  EXPECT_FALSE(assets[5].text.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
  EXPECT_TRUE(log.Contains("levels/gone.json: cannot open (listed in levels/index.json)"));
  EXPECT_TRUE(log.Contains("levels/index.json: levels[3]: expected a string, got 7"));
  EXPECT_TRUE(log.Contains("levels/index.json: levels[4]: \"../x.json\" must be a file name"));

  fs::remove(m_dir / "index.json");
  // A second capture, so the message about the missing index is looked for apart from the earlier
  // ones.
  engine::LogCapture none;
  EXPECT_TRUE(game::ReadLevelAssets(m_dir.string()).empty());
  EXPECT_TRUE(none.Contains("levels/index.json: cannot open"));
}

TEST(ShippedLevels, AllParse) {
  // Starts before the files are read, so errors from reading and from parsing both count.
  engine::LogCapture log;
  std::vector<LevelAsset> assets =
      game::ReadLevelAssets(std::string(BRAWNIX_SOURCE_CONTENT_DIR) + "/levels");
  ASSERT_FALSE(assets.empty());
  LevelCatalogue cat;
  cat.isGenerateLevel = true;
  cat.LevelAssetDatas = assets;
  cat.LoadLevelAssetDatas();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  // n + 7 * (n - 11) written out as 8n - 77: 12 files give 19. No re-roll is set, as the count
  // does not need the variants made.
  EXPECT_EQ(cat.LevelCount(), assets.size() > 11 ? 8 * static_cast<int>(assets.size()) - 77
                                                 : static_cast<int>(assets.size()));
}

}  // namespace
