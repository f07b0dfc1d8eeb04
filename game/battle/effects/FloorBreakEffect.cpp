/*
 * Takes a burst from the pool, places it, plays it and sends it back once its duration is over;
 * Create gives null when there is no catalogue or no copy to spawn.
 */
#include "game/battle/effects/FloorBreakEffect.h"

#include "game/battle/templates/TemplateManager.h"
#include "game/framework/VornObjectPool.h"

namespace game {

BX_REGISTER(FloorBreakEffect, Vorn::VornBehaviour, BX_FIELD(duration));

void FloorBreakEffect::Awake() { ps = Node()->GetComponent<engine::ParticleSystem>(); }

FloorBreakEffect* FloorBreakEffect::Create(engine::Vec3 position) {
  TemplateManager* catalogue = TemplateManager::Instance;
  if (!catalogue) return nullptr;
  auto* effect = Vorn::VornObjectPoolFunc::Sqawn<FloorBreakEffect>(catalogue->PSFloorBreak.Get());
  if (!effect) return nullptr;
  // Placed before Call, so the burst starts at the break and not where the pooled copy last stood.
  effect->SetPosition(position);
  effect->Call();
  return effect;
}

void FloorBreakEffect::Call() {
  if (engine::ParticleSystem* system = ps.Get()) system->Play();
  WaitForSeconds([this] { Vorn::VornObjectPoolFunc::Recycle(Node()); }, duration);
}

}  // namespace game
