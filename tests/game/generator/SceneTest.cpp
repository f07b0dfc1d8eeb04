// The generator and the catalogue as scene behaviours: created from a scene,
// the catalogue re-rolls its late levels through the generator.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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

  levels->NextLevel();
  EXPECT_EQ(levels->currentLevel, 27);
  levels->currentLevel = 2;
  EXPECT_EQ(levels->GetCurrentLevelData().PlayerStat, 200);
  levels->NextLevel();
  EXPECT_EQ(engine::Prefs().GetInt("CurrentLevel"), 3);

  world.DestroyImmediate(node);
  EXPECT_EQ(game::GenerateLevel::Instance, nullptr);
  EXPECT_EQ(game::LevelManager::Instance, nullptr);
  EXPECT_FALSE(game::CurrentLevelRegenerate());
}

}  // namespace
