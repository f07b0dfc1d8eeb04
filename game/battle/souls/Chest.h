#pragma once
// A chest: opens when the player reaches it, drops its coins once the lid is up, and stays on
// its floor, open, until the level is reset.
#include "engine/anim/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/souls/Soul.h"

namespace game {

class Chest : public Soul {
  BX_BEHAVIOUR(Chest)
 public:
  enum class Status : std::int32_t { Open = 0, Idle = 1 };

  // Content: a bool "Open" and a state "Idle"; the open state calls OpenComplete.
  engine::Ref<engine::Animator> m_stateMachine;
  engine::Ref<engine::ParticleSystem> PSCoin;

  void Init(SoulData* soulData, SoulFloor* floor, PlayerType playerType) override;
  void OnDead() override;  // only marks it: no label to drop, and it keeps its place

  // Lid up, a medium buzz, marked dead and listed as trash. Nothing once dead.
  void Collect();
  // From the open state, past 80 % of each loop: the quest check and the coins, once per Init.
  void OpenComplete();
  void SetAnimation(Status status);

  bool IsOpen() const { return m_isOpen; }

 private:
  bool m_isOpen = false;
};

}  // namespace game
