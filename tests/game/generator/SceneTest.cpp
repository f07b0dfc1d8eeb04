// The generator and the catalogue as scene behaviours: created from a scene,
// the catalogue re-rolls its late levels through the generator.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "engine/base/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/generator/GenerateLevel.h"
#include "game/level/LevelManager.h"
#include "support/WorldFixture.h"

namespace fs = std::filesystem;

namespace {

class LevelScene : public testsupport::WorldTest {
 protected:
  void SetUp() override {
    engine::SetPrefs(nullptr);
    m_dir = fs::temp_directory_path() /
            ("brawnix_scene_levels_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    std::string index = "{\"levels\": [";
    for (int i = 1; i <= 13; ++i) {
      std::string name = std::to_string(i) + ".json";
      std::ofstream(m_dir / name) << "{\"Castles\": [{\"data\": [\"Commander-1-" << 10 * i
                                  << "\", \"Shield-0-4\"]}], \"PlayerStat\": " << 100 * i
                                  << ", \"Quest\": 1}";
      index += "\"" + name + "\"" + (i < 13 ? "," : "");
    }
    std::ofstream(m_dir / "index.json") << index << "]}";
  }
  void TearDown() override {
    fs::remove_all(m_dir);
    engine::SetPrefs(nullptr);
  }
  fs::path m_dir;
};

TEST_F(LevelScene, CatalogueReRollsThroughTheGenerator) {
  engine::Prefs().SetInt("CurrentLevel", 40);
  engine::SceneNode* node = Node("Managers");
  world.Services().SetContentFolder(m_dir.string());  // an absolute levelsFolder wins anyway
  auto* gen = node->AddComponent<game::GenerateLevel>();
  auto* levels = node->AddComponent<game::LevelManager>();
  levels->levelsFolder = m_dir.string();
  levels->isGenerateLevel = true;
  EXPECT_EQ(game::GenerateLevel::Instance, gen);
  EXPECT_EQ(game::LevelManager::Instance, levels);
  EXPECT_EQ(levels->currentLevel, 40);  // read on creation, bounded once the catalogue exists

  engine::LogCapture log;
  Frames(1);
  ASSERT_EQ(levels->LevelCount(), 27);
  EXPECT_EQ(levels->currentLevel, 27);
  const auto& all = levels->Levels();
  for (int v = 0; v < 7; ++v) {
    const game::LevelData& variant = all[13 + 2 * v];
    // A re-roll scales by one factor in [1, 3] and picks shields from 1 up.
    EXPECT_GE(variant.PlayerStat, 1200);
    EXPECT_LE(variant.PlayerStat, 3600);
    float r = variant.PlayerStat / 1200.0f;
    EXPECT_NEAR(variant.Castles[0].floors[0].souls[1].stat, 120 * r, 1.01f);
    EXPECT_EQ(variant.Castles[0].floors[0].souls[0].SouldId, 1);
  }
  EXPECT_EQ(all[11].PlayerStat, 1200);  // the authored level itself is untouched
  // Every variant is proven winnable as it is made; the start log says what that took.
  EXPECT_TRUE(
      log.Contains("Level variants: 14 made, 0 re-rolled to stay winnable (0 draws "
                   "again), 0 kept the authored level"));

  levels->NextLevel();
  EXPECT_EQ(levels->currentLevel, 27);
  levels->currentLevel = 2;
  EXPECT_EQ(levels->GetCurrentLevelData().PlayerStat, 200);
  levels->NextLevel();
  EXPECT_EQ(engine::Prefs().GetInt("CurrentLevel"), 3);

  world.DestroyImmediate(node);
  EXPECT_EQ(game::GenerateLevel::Instance, nullptr);
  EXPECT_EQ(game::LevelManager::Instance, nullptr);
  EXPECT_EQ(world.Services().Find<game::LevelRegenerator>(), nullptr);
}

// Level files for a world of its own: `count` levels whose player powers are
// base, base + 1, ...
void WriteLevels(const fs::path& dir, int count, int base) {
  fs::create_directories(dir / "levels");
  std::string index = "{\"levels\": [";
  for (int i = 0; i < count; ++i) {
    std::string name = std::to_string(i + 1) + ".json";
    std::ofstream(dir / "levels" / name)
        << "{\"Castles\": [{\"data\": [\"Commander-1-5\"]}], \"PlayerStat\": " << base + i
        << ", \"Quest\": 1}";
    index += "\"" + name + "\"" + (i + 1 < count ? "," : "");
  }
  std::ofstream(dir / "levels" / "index.json") << index << "]}";
}

struct FixedCounts final : game::TemplateCountsSource {
  game::TemplateCounts Counts() const override { return {7, 5, 3, 4}; }
};

// Two worlds in one process, each with its own content folder, store and
// generator: nothing one does is seen by the other.
TEST_F(LevelScene, TwoWorldsKeepTheirOwnServices) {
  struct Side {
    // The store outlives the world that uses it.
    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
    engine::World world;
    game::GenerateLevel* gen = nullptr;
    game::LevelManager* levels = nullptr;
  };
  FixedCounts counts;  // outlives the worlds that read it
  Side a, b;
  WriteLevels(m_dir / "a", 3, 100);
  WriteLevels(m_dir / "b", 5, 500);
  a.store->SetInt("CurrentLevel", 2);
  b.store->SetInt("CurrentLevel", 4);
  engine::Prefs().SetInt("CurrentLevel", 9);  // the process-wide store is nobody's here
  a.world.Services().Set<game::TemplateCountsSource>(counts);
  for (auto [side, folder] : {std::pair{&a, "a"}, std::pair{&b, "b"}}) {
    side->world.Services().SetContentFolder((m_dir / folder).string());
    side->world.Services().Set<engine::PrefsStore>(*side->store);
    engine::SceneNode* node = side->world.CreateNode("Managers");
    side->gen = node->AddComponent<game::GenerateLevel>();
    side->levels = node->AddComponent<game::LevelManager>();
    side->levels->isGenerateLevel = true;
    side->world.Tick(0.01f);
  }

  EXPECT_EQ(a.levels->LevelCount(), 3);
  EXPECT_EQ(b.levels->LevelCount(), 5);
  EXPECT_EQ(a.levels->GetCurrentLevelData().PlayerStat, 101);
  EXPECT_EQ(b.levels->GetCurrentLevelData().PlayerStat, 503);
  a.levels->NextLevel();
  EXPECT_EQ(a.store->GetInt("CurrentLevel"), 3);
  EXPECT_EQ(b.store->GetInt("CurrentLevel"), 4);
  EXPECT_EQ(engine::Prefs().GetInt("CurrentLevel"), 9);

  // Each generator is its own world's, and reads its own world's template counts.
  EXPECT_EQ(a.world.Services().Find<game::LevelRegenerator>(), a.gen);
  EXPECT_EQ(b.world.Services().Find<game::LevelRegenerator>(), b.gen);
  EXPECT_EQ(a.gen->Counts().Monsters, 7);
  EXPECT_EQ(b.gen->Counts().Monsters, game::TemplateCounts{}.Monsters);
  b.world.DestroyImmediate(b.levels->Node());
  EXPECT_EQ(a.world.Services().Find<game::LevelRegenerator>(), a.gen);
  EXPECT_EQ(b.world.Services().Find<game::LevelRegenerator>(), nullptr);
}

}  // namespace
