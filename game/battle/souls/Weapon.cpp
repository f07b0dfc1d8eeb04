/*
 * Runs a weapon or shield as a floor item. It floats and glows from Init until ResetAll; Collect
 * passes a weapon's index to the player, then starts the hide and tells the quest check.
 */
#include "game/battle/souls/Weapon.h"

#include "engine/anim/Animator.h"
#include "game/battle/souls/SoulServices.h"
#include "game/battle/souls/StatShow.h"

namespace game {

BX_REGISTER(Weapon, Soul, BX_FIELD(timeAnimationHide));

void Weapon::Init(SoulData* soulData, SoulFloor* floor, PlayerType playerType) {
  SetLocalScale({1, 1, 1});
  Soul::Init(soulData, floor, playerType);
  ShowFloating(true);
}

// On a floor the piece floats and glows; the same template in a hand does neither.
void Weapon::ShowFloating(bool on) {
  if (engine::Animator* floatAnim = Node()->GetComponent<engine::Animator>())
    floatAnim->SetEnabled(on);
  if (engine::SceneNode* glow = Node()->Find("Glow")) glow->SetActive(on);
}

void Weapon::ResetAll() {
  Soul::ResetAll();
  ShowFloating(false);
}

void Weapon::SetParent(engine::SceneNode* parent, engine::Vec3 position, Vorn::Space space) {
  // Raised by half its height: an item 1.2 high placed at y 0 stands at 0.6.
  Soul::SetParent(parent, position + engine::Vec3{0, 0.5f * Size().y, 0}, space);
}

void Weapon::CreateStatShow() {
  Soul::CreateStatShow();
  if (StatShow* label = GetStatShow()) {
    // Replaces the height the base chose, so restLocalY is stored again: 1.2 high gives 0.3 + 0.6
    // = 0.9.
    label->SetLocalPosY(0.3f + 0.5f * Size().y);
    label->restLocalY = label->LocalPosY();
  }
}

void Weapon::OnDead() {
  Soul::OnDead();
  AnimationHide();
}

void Weapon::AnimationHide() { HideAndRecycle(timeAnimationHide); }

void Weapon::Collect() {
  // A shield passes no index on.
  if (m_soulData && m_soulData->type == SoulType::Weapon)
    SoulServices::Of(GetWorld()).SetIteamWeaponDataAt(m_soulData->SouldId);
  OnDead();
  SoulServices::Of(GetWorld()).CheckGameComplete();
}

}  // namespace game
