#include "game/generator/GenerateLevel.h"

#include "engine/scene/World.h"

namespace game {

BX_REGISTER(GenerateLevel, engine::Behaviour);

void GenerateLevel::Awake() { GetWorld().Services().Set<LevelRegenerator>(*this); }

void GenerateLevel::OnDestroy() {
  VariantsDone();  // the variants this run played that no full catalogue reported
  GetWorld().Services().Remove<LevelRegenerator>(*this);
}

TemplateCounts GenerateLevel::Counts() const {
  const TemplateCountsSource* source = GetWorld().Services().Find<TemplateCountsSource>();
  return source ? source->Counts() : TemplateCounts{};
}

}  // namespace game
