#pragma once
// A weapon or a shield on a floor (a shield is a Weapon soul spawned from a shield template). It
// stands on the floor by its centre; a weapon goes to the player's hand when collected, a shield
// only adds its power. Either shrinks away and returns to the pool.
#include "game/battle/souls/Soul.h"

namespace game {

class Weapon : public Soul {
  BX_BEHAVIOUR(Weapon)
 public:
  float timeAnimationHide = 0.5f;  // seconds

  void Init(SoulData* soulData, SoulFloor* floor, PlayerType playerType) override;
  void OnDead() override;
  void ResetAll() override;
  // Lifts the position by half the soul's height.
  void SetParent(engine::SceneNode* parent, engine::Vec3 position,
                 Vorn::Space space = Vorn::Space::Local) override;
  // The label sits 0.3 above the centre plus half the height.
  void CreateStatShow() override;

  void Collect();
  void AnimationHide();
  // The floor look: the float animator and the glow (shields have no glow).
  void ShowFloating(bool on);
};

}  // namespace game
