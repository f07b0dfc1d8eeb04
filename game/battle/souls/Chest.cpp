/*
 * Opens in two steps: Collect raises the lid and marks the chest dead at once, then the animator's
 * open state calls OpenComplete, which asks for the quest check and plays the coins. m_dead keeps
 * a second touch from repeating the first step; m_isOpen keeps the looping open state from
 * repeating the second.
 */
#include "game/battle/souls/Chest.h"

#include "game/battle/souls/SoulServices.h"
#include "game/battle/templates/TemplateManager.h"

namespace game {

BX_REGISTER(Chest, Soul, BX_FIELD(m_stateMachine), BX_FIELD(PSCoin));

void Chest::Init(SoulData* soulData, SoulFloor* floor, PlayerType playerType) {
  Soul::Init(soulData, floor, playerType);
  SetAnimation(Status::Idle);
  // The coins stay still until OpenComplete plays them.
  if (engine::ParticleSystem* coins = PSCoin.Get()) coins->Stop();
  m_isOpen = false;
}

void Chest::SetAnimation(Status status) {
  engine::Animator* machine = m_stateMachine.Get();
  if (!machine) return;
  if (status == Status::Idle) {
    machine->SetBool("Open", false);
    machine->Play("Idle");
  } else if (status == Status::Open) {
    machine->SetBool("Open", true);
  }
}

void Chest::OnDead() { m_dead = true; }

void Chest::Collect() {
  if (m_dead) return;
  SoulServices::Of(GetWorld()).OnHaptic(engine::HapticPattern::MediumImpact);
  SetAnimation(Status::Open);
  OnDead();
  if (TemplateManager* catalogue = TemplateManager::Instance) catalogue->AddTrashObject(Node());
}

void Chest::OpenComplete() {
  if (m_isOpen) return;
  m_isOpen = true;  // first: the quest check may reset the level under us
  SoulServices::Of(GetWorld()).CheckGameComplete();
  if (engine::ParticleSystem* coins = PSCoin.Get()) coins->Play();
}

}  // namespace game
