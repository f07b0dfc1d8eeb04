// The game as the app's scene builder makes it plays the re-rolled variants, and they are the
// very catalogue `brawnix levels check` proves: the same behaviours, the same draws.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/backend/GameCatalogue.h"
#include "app/backend/GameScene.h"
#include "app/backend/RunProfile.h"
#include "app/backend/Session.h"
#include "engine/base/Log.h"
#include "engine/content/ContentLibrary.h"
#include "engine/scene/World.h"
#include "game/level/LevelManager.h"

namespace {

// Every power, template and operation of a level, in order.
std::string Fingerprint(const game::LevelData& level) {
  std::string out = std::to_string(level.PlayerStat) + "/" + std::to_string(level.WeaponStat);
  for (const game::CastleData& castle : level.Castles)
    for (const game::FloorData& floor : castle.floors) {
      out += "|";
      for (const game::SoulData& s : floor.souls)
        out += " " + std::to_string(static_cast<int>(s.type)) + ":" +
               std::to_string(static_cast<int>(s.stat)) + "#" + std::to_string(s.SouldId) + "o" +
               std::to_string(static_cast<int>(s.operation));
    }
  return out;
}

std::vector<std::string> Fingerprints(const std::vector<game::LevelData>& levels) {
  std::vector<std::string> out;
  for (const game::LevelData& l : levels) out.push_back(Fingerprint(l));
  return out;
}

// The first level number at which two catalogues differ; 0 when they are the same.
int FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < a.size() || i < b.size(); ++i)
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) return static_cast<int>(i) + 1;
  return 0;
}

class GameCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/brawnix-catalogue-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    opts.contentDir = engine::ContentLibrary::DefaultDirectory();
    opts.dataDir = dir;
    opts.seed = 4445;
  }
  void TearDown() override {
    app::CloseRunServices();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // The catalogue of the game the scene builder makes, after its first frame.
  std::vector<game::LevelData> GameLevels() {
    app::ApplySeed(opts);
    std::string error;
    EXPECT_TRUE(app::OpenRunServices(opts, run.profile, error)) << error;
    app::Session session(opts, run, true, nullptr);
    EXPECT_TRUE(session.Build(app::BuildGame));
    session.World().Tick(0);
    game::LevelManager* levels = game::LevelManager::Instance;
    return levels ? levels->Levels() : std::vector<game::LevelData>{};
  }

  std::string dir;
  app::GlobalOptions opts;
  app::RunOptions run;
};

TEST_F(GameCatalogueTest, TheGamePlaysReRolledVariantsAfterTheFiftiethLevel) {
  engine::LogCapture log;
  const std::vector<game::LevelData> levels = GameLevels();
  ASSERT_EQ(levels.size(), 323u);
  EXPECT_TRUE(log.Contains("Level variants: 273 made"));
  // Level 51 is the first variant of level 12, 89 of level 50: same layout, new powers.
  int differing = 0;
  for (int n = 51; n <= 89; ++n) {
    const game::LevelData& variant = levels[static_cast<std::size_t>(n - 1)];
    const game::LevelData& authored = levels[static_cast<std::size_t>(n - 40)];
    ASSERT_EQ(variant.Quest, authored.Quest) << n;
    ASSERT_EQ(variant.CastleCount(), authored.CastleCount()) << n;
    if (Fingerprint(variant) != Fingerprint(authored)) ++differing;
  }
  // A variant no re-roll could make winnable keeps the authored powers; the others differ.
  EXPECT_GE(differing, 35);
}

// The same seed gives the same catalogue in the game, whether the player's path or the bot's,
// and in the tool that proves it.
TEST_F(GameCatalogueTest, TheGameAndTheCheckBuildTheSameCatalogueFromOneSeed) {
  const std::vector<std::string> player = Fingerprints(GameLevels());
  app::CloseRunServices();
  run.profile = app::RunProfile::DirectBot();
  const std::vector<std::string> bot = Fingerprints(GameLevels());
  app::ApplySeed(opts);
  const std::vector<std::string> checked =
      Fingerprints(app::BuildGameCatalogue(opts.contentDir).levels);
  ASSERT_EQ(player.size(), 323u);
  EXPECT_EQ(FirstDifference(player, checked), 0);
  EXPECT_EQ(FirstDifference(bot, checked), 0);
  opts.seed = 4446;
  app::ApplySeed(opts);
  EXPECT_NE(FirstDifference(Fingerprints(app::BuildGameCatalogue(opts.contentDir).levels), checked),
            0);
}

}  // namespace
