#pragma once
// A girl to be saved: she dances when the player reaches her and stays on her floor. She never
// shows a number.
#include "engine/anim/Animator.h"
#include "game/battle/souls/AnimationType.h"
#include "game/battle/souls/Soul.h"

namespace game {

class Girl : public Soul {
  BX_BEHAVIOUR(Girl)
 public:
  // Content: the states "Idle" and "Dance".
  engine::Ref<engine::Animator> m_stateMachine;

  void Init(SoulData* soulData, SoulFloor* floor, PlayerType playerType) override;
  void CreateStatShow() override {}
  void OnDead() override;  // only marks her: she keeps her place

  // She dances, a medium buzz, marked dead and listed as trash. Nothing once dead.
  void SaveGirl();
  // Win dances, Idle stands; anything else is ignored.
  void SetAnimation(AnimationType type);
};

}  // namespace game
