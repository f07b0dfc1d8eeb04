#include "game/generator/GenerateLevel.h"

#include "game/level/LevelCatalogue.h"

namespace game {

BX_REGISTER(GenerateLevel, engine::Behaviour);

GenerateLevel* GenerateLevel::Instance = nullptr;

void GenerateLevel::Awake() {
  Instance = this;
  SetLevelRegenerate(
      [this](LevelData& levelData) -> LevelData& { return GenerateNormal(levelData); });
}

void GenerateLevel::OnDestroy() {
  if (Instance != this) return;
  Instance = nullptr;
  SetLevelRegenerate(nullptr);
}

}  // namespace game
