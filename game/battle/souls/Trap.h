#pragma once
// A trap takes from the player's power (the commander applies it); once stepped on it shrinks
// away and returns to the pool.
#include "game/battle/souls/Soul.h"

namespace game {

class Trap : public Soul {
  BX_BEHAVIOUR(Trap)
 public:
  float timeAnimationHide = 0.5f;  // seconds

  void Init(SoulData* soulData, SoulFloor* floor, PlayerType playerType) override;
  void OnDead() override;

  void Collect();
  void AnimationHide();
};

}  // namespace game
