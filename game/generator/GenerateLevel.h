#pragma once
// The level generator as a scene behaviour: it stores itself in Instance and
// in its world's services as the re-roll the level catalogue uses, and draws
// template ids within that world's template catalogue. All the work is
// LevelGenerator's; it keeps no state between calls.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/TypeInfo.h"
#include "game/generator/LevelGenerator.h"

namespace game {

class GenerateLevel : public engine::Behaviour, public LevelGenerator {
  BX_BEHAVIOUR(GenerateLevel)
 public:
  static constexpr engine::InstanceOf<GenerateLevel> Instance{};

  void Awake() override;
  void OnDestroy() override;

  TemplateCounts Counts() const override;
};

}  // namespace game
