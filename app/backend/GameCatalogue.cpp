#include "app/backend/GameCatalogue.h"

#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"
#include "game/battle/TemplateManager.h"
#include "game/generator/GenerateLevel.h"
#include "game/level/LevelManager.h"

namespace app {

namespace {

// The catalogue's makers on one node, in battle.json's order.
struct CatalogueWorld {
  engine::World world;
  game::TemplateManager* templates = nullptr;
  game::GenerateLevel* generator = nullptr;
  game::LevelManager* levels = nullptr;

  CatalogueWorld(const std::string& contentDir, bool withLevels) {
    world.Services().SetContentFolder(contentDir);
    engine::SceneNode* managers = world.CreateNode("Managers");
    templates = managers->AddComponent<game::TemplateManager>();
    if (!withLevels) return;
    generator = managers->AddComponent<game::GenerateLevel>();
    levels = managers->AddComponent<game::LevelManager>();
    levels->isGenerateLevel = true;
  }
};

}  // namespace

GameCatalogue BuildGameCatalogue(const std::string& contentDir,
                                 std::vector<game::LevelAsset> assets) {
  CatalogueWorld w(contentDir, true);
  w.levels->LevelAssetDatas = std::move(assets);  // read before the first frame
  w.world.Tick(0);                                // Start(): the catalogue with its variants
  GameCatalogue out;
  out.counts = w.templates->Counts();
  out.levels = w.levels->Levels();
  out.variants = w.generator->LastVariants();
  return out;
}

game::TemplateCounts ContentTemplateCounts(const std::string& contentDir) {
  CatalogueWorld w(contentDir, false);
  return w.templates->Counts();
}

}  // namespace app
