/*
 * Plays a girl's rescue once: SaveGirl starts the dance, marks her dead and lists her node as
 * trash, and m_dead turns away a second touch. Init puts her back to Idle.
 */
#include "game/battle/souls/Girl.h"

#include "game/battle/souls/SoulServices.h"
#include "game/battle/templates/TemplateManager.h"

namespace game {

BX_REGISTER(Girl, Soul, BX_FIELD(m_stateMachine));

void Girl::Init(SoulData* soulData, SoulFloor* floor, PlayerType playerType) {
  Soul::Init(soulData, floor, playerType);
  SetAnimation(AnimationType::Idle);
}

void Girl::SetAnimation(AnimationType type) {
  engine::Animator* machine = m_stateMachine.Get();
  if (!machine) return;
  if (type == AnimationType::Win)
    machine->Play("Dance");
  else if (type == AnimationType::Idle)
    machine->Play("Idle");
}

void Girl::OnDead() { m_dead = true; }

// Unlike Chest and Key, saving her does not ask for a quest check.
void Girl::SaveGirl() {
  if (m_dead) return;
  SoulServices::Of(GetWorld()).OnHaptic(engine::HapticPattern::MediumImpact);
  SetAnimation(AnimationType::Win);
  OnDead();
  if (TemplateManager* catalogue = TemplateManager::Instance) catalogue->AddTrashObject(Node());
}

}  // namespace game
