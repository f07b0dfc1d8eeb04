#pragma once
// The level generator as a scene behaviour: it stores itself in Instance and
// becomes the re-roll the level catalogue uses. All the work is LevelGenerator's;
// it keeps no state between calls.
#include "engine/scene/Behaviour.h"
#include "engine/scene/TypeInfo.h"
#include "game/generator/LevelGenerator.h"

namespace game {

class GenerateLevel : public engine::Behaviour, public LevelGenerator {
  BX_BEHAVIOUR(GenerateLevel)
 public:
  static GenerateLevel* Instance;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
