/*
 * Collect ends a trap: OnDead takes it off the floor and starts the shrink, then the quest check
 * is told.
 */
#include "game/battle/souls/Trap.h"

#include "game/battle/souls/SoulServices.h"

namespace game {

BX_REGISTER(Trap, Soul, BX_FIELD(timeAnimationHide));

void Trap::Init(SoulData* soulData, SoulFloor* floor, PlayerType playerType) {
  // Set before the base Init, whose label height uses the scale.
  SetLocalScale({1, 1, 1});
  Soul::Init(soulData, floor, playerType);
}

void Trap::OnDead() {
  Soul::OnDead();
  AnimationHide();
}

void Trap::AnimationHide() { HideAndRecycle(timeAnimationHide); }

void Trap::Collect() {
  OnDead();
  SoulServices::Of(GetWorld()).CheckGameComplete();
}

}  // namespace game
