/*
 * Spawns a pooled slash, sizes and places it, plays it from its root system and hands it back
 * after kLifeSeconds. Create gives null without a catalogue or a copy.
 */
#include "game/battle/effects/PSBloodSlash.h"

#include "game/battle/templates/TemplateManager.h"
#include "game/framework/VornObjectPool.h"

namespace game {

BX_REGISTER(PSBloodSlash, Vorn::VornBehaviour, BX_FIELD(ps));

void PSBloodSlash::Awake() {
  psList.clear();
  if (engine::ParticleSystem* root = ps.Get()) root->Node()->GetComponentsInChildren(psList, true);
}

PSBloodSlash* PSBloodSlash::Create(engine::Vec3 position, float scale) {
  TemplateManager* catalogue = TemplateManager::Instance;
  if (!catalogue) return nullptr;
  PSBloodSlash* slash =
      Vorn::VornObjectPoolFunc::Sqawn<PSBloodSlash>(catalogue->PSBloodSlash.Get());
  if (slash) slash->Slash(position, scale);
  return slash;
}

void PSBloodSlash::Slash(engine::Vec3 position, float scale) {
  // The scale is set outright, not multiplied onto the old one, so a reused copy keeps nothing of
  // its last victim's size.
  for (engine::ParticleSystem* system : psList)
    system->Node()->SetLocalScale(engine::Vec3{1, 1, 1} * scale);
  SetPosition(position);
  if (engine::ParticleSystem* root = ps.Get()) root->Play();
  WaitForSeconds(
      [this] {
        // Stopped first, so the copy does not go into the pool still emitting.
        if (engine::ParticleSystem* root = ps.Get()) root->Stop();
        Vorn::VornObjectPoolFunc::Recycle(Node());
      },
      kLifeSeconds);
}

}  // namespace game
