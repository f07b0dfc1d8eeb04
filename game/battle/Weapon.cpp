/*
 * Runs a soul that is picked up: Collect passes its id on through Souls(), then OnDead hides and
 * recycles it.
 */
#include "game/battle/Weapon.h"

#include "game/battle/SoulServices.h"
#include "game/battle/StatShow.h"

namespace game {

BX_REGISTER(Weapon, Soul, BX_FIELD(timeAnimationHide));

void Weapon::Init(SoulData* soulData, SoulFloor* floor, PlayerType playerType) {
  SetLocalScale({1, 1, 1});
  Soul::Init(soulData, floor, playerType);
}

void Weapon::SetParent(engine::SceneNode* parent, engine::Vec3 position, Vorn::Space space) {
  // Raised by half its height: a weapon 2 tall goes 1 above the position given.
  Soul::SetParent(parent, position + engine::Vec3{0, 0.5f * Size().y, 0}, space);
}

void Weapon::CreateStatShow() {
  Soul::CreateStatShow();
  if (StatShow* label = GetStatShow()) label->SetLocalPosY(0.3f + 0.5f * Size().y);
}

void Weapon::OnDead() {
  Soul::OnDead();
  AnimationHide();
}

void Weapon::AnimationHide() { HideAndRecycle(timeAnimationHide); }

void Weapon::Collect() {
  if (m_soulData && m_soulData->type == SoulType::Weapon)
    Souls().SetIteamWeaponDataAt(m_soulData->SouldId);
  // The id is used first because OnDead starts the recycling; the completion check comes last,
  // once the weapon is dead.
  OnDead();
  Souls().CheckGameComplete();
}

}  // namespace game
