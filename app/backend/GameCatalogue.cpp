#include "app/backend/GameCatalogue.h"

#include "engine/base/Log.h"
#include "engine/content/ContentLibrary.h"
#include "engine/scene/World.h"
#include "game/battle/templates/TemplateManager.h"
#include "game/generator/GenerateLevel.h"
#include "game/level/LevelManager.h"

namespace app {

namespace {

// The battlefield scene file alone, in a world without a window, sound or store of its own:
// the catalogue's makers with the settings content gives them.
struct CatalogueWorld {
  engine::World world;
  engine::ContentLibrary content{world};
  bool loaded = false;

  explicit CatalogueWorld(const std::string& contentDir) {
    world.Services().SetContentFolder(contentDir);
    content.Load(contentDir);  // problems are logged; the rest still loads
    world.Services().Set<engine::ContentLibrary>(content);
    loaded = content.LoadScene("battle");
    if (!loaded) engine::Log::Error("Level catalogue: scenes/battle.json did not load");
  }
  ~CatalogueWorld() { world.Services().Remove<engine::ContentLibrary>(content); }
};

}  // namespace

GameCatalogue BuildGameCatalogue(const std::string& contentDir,
                                 std::vector<game::LevelAsset> assets) {
  GameCatalogue out;
  CatalogueWorld w(contentDir);
  game::LevelManager* levels = game::LevelManager::Instance;
  if (!w.loaded || !levels) return out;
  if (!assets.empty()) levels->LevelAssetDatas = std::move(assets);  // read before the first frame
  w.world.Tick(0);  // Start(): the catalogue with its variants
  if (const auto* counts = w.world.Services().Find<game::TemplateCountsSource>())
    out.counts = counts->Counts();
  out.levels = levels->Levels();
  if (game::GenerateLevel* generator = game::GenerateLevel::Instance)
    out.variants = generator->LastVariants();
  return out;
}

game::TemplateCounts ContentTemplateCounts(const std::string& contentDir) {
  CatalogueWorld w(contentDir);
  const auto* counts = w.world.Services().Find<game::TemplateCountsSource>();
  return counts ? counts->Counts() : game::TemplateCounts{};
}

}  // namespace app
