/*
 * Both creators share CreateAt, which spawns a pooled PS at a soul's place and starts it; the PS
 * then sees to its own return.
 */
#include "game/battle/effects/ParticleManager.h"

#include "game/battle/souls/Soul.h"
#include "game/framework/VornObjectPool.h"

namespace game {

BX_REGISTER(ParticleManager, engine::Behaviour, BX_FIELD(UpgradeObj), BX_FIELD(CrackObj));

PS* ParticleManager::CreateUpgrade(Soul* obj) { return CreateAt(UpgradeObj.Get(), obj); }
PS* ParticleManager::CreateCrack(Soul* obj) { return CreateAt(CrackObj.Get(), obj); }

PS* ParticleManager::CreateAt(engine::SceneNode* templ, Soul* obj) {
  if (!obj) return nullptr;
  PS* effect = Vorn::VornObjectPoolFunc::Sqawn<PS>(templ);
  if (!effect) return nullptr;
  // Moved before Play, so the effect starts at the soul.
  return effect->SetPos(obj->Position())->Play();
}

}  // namespace game
