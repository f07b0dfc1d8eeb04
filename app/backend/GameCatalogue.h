#pragma once
// The level catalogue as the game builds it, without the rest of its scene: the battlefield's
// scene file (content/scenes/battle.json, whose managers make it: the template catalogue, whose
// lengths bound the template ids, the level generator and the level manager with the content's
// settings) in a world of its own, run for one frame. `brawnix levels check` proves this catalogue; from
// the same seed the game builds the same one (tests/app/GameCatalogueTest.cpp).
#include <string>
#include <vector>

#include "game/generator/LevelGenerator.h"
#include "game/generator/TemplateCounts.h"
#include "game/level/LevelCatalogue.h"
#include "game/level/LevelData.h"

namespace app {

struct GameCatalogue {
  std::vector<game::LevelData> levels;           // the authored levels, then the seven batches
  game::TemplateCounts counts;                   // what the template ids were drawn within
  game::LevelGenerator::VariantCounts variants;  // what the variants needed
};

// `assets` are the level files in catalogue order; empty: the content's own levels.
GameCatalogue BuildGameCatalogue(const std::string& contentDir,
                                 std::vector<game::LevelAsset> assets = {});

// The content's template catalogue lengths, as the game's generator reads them.
game::TemplateCounts ContentTemplateCounts(const std::string& contentDir);

}  // namespace app
