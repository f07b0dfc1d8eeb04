#pragma once
// Behaviours content attaches to animator states, turning points of an
// animation into game events: the attack's hits, the end of a give, the
// moment a chest's lid is open.
#include <vector>

#include "engine/anim/StateMachineBehaviour.h"
#include "game/battle/bodies/HitAttack.h"

namespace game {

class AttackBehaviour : public engine::StateMachineBehaviour {
  BX_BEHAVIOUR(AttackBehaviour)
 public:
  std::vector<HitAttack> HitAttacks;
  bool isAttackHit = false;
  int hitCount = 0;

  void OnStateEnter(engine::Animator& animator) override;
  // At most one hit lands per update, each once its point of the loop is reached.
  void OnStateUpdate(engine::Animator& animator, float normalizedTime) override;
  void OnStateExit(engine::Animator& animator) override;
};

class GiveBehaviour : public engine::StateMachineBehaviour {
  BX_BEHAVIOUR(GiveBehaviour)
 public:
  void OnStateUpdate(engine::Animator& animator, float normalizedTime) override;
};

class ChestBehaviour : public engine::StateMachineBehaviour {
  BX_BEHAVIOUR(ChestBehaviour)
 public:
  void OnStateUpdate(engine::Animator& animator, float normalizedTime) override;
};

}  // namespace game
