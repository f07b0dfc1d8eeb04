/*
 * Adds to the commander what the user's fighter gains, loses and wears. Weapons, traps and won
 * fights change Stat, while the equipped weapon item picks the animation set, the attack sound and
 * the pieces in his hands. A death raises fell before the quest check, and a move to another floor
 * raises floorLeft once he has been placed on the new one.
 */
#include "game/battle/souls/Player.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/RigidBody.h"
#include "game/battle/GameFlowPort.h"
#include "game/battle/effects/ParticleManager.h"
#include "game/battle/souls/PlayerSkin.h"
#include "game/battle/souls/Trap.h"
#include "game/battle/souls/Weapon.h"
#include "game/economy/UIShop.h"
#include "game/rules/PowerRules.h"
#include "game/services/SoundManager.h"

namespace game {

BX_REGISTER(PlayerInfo, engine::Behaviour, BX_FIELD(ragDoll), BX_FIELD(hipBody), BX_FIELD(aniamtor),
            BX_FIELD(WeaponImage), BX_FIELD(SoundAttack));

BX_REGISTER(Player, Commander, BX_FIELD(PlayerInfos), BX_FIELD(m_soundHurt), BX_FIELD(PSCry),
            BX_FIELD(m_playerSkin));

using Operation = SoulData::OperationType;

namespace {

void Haptic(SoundManager::HapticType type) {
  if (SoundManager* sm = SoundManager::Instance) sm->OnHaptic(type);
}

void PlayOwn(engine::AudioSource* source) {
  if (SoundManager* sm = SoundManager::Instance; sm && source) sm->OnSound(source);
}

}  // namespace

game::Floor* Player::CurrentFloor() const {
  SoulFloor* floor = m_currentFloor.Get();
  return floor ? floor->AsFloor() : nullptr;
}

void Player::Init(SoulData* soulData, SoulFloor* floor, PlayerType playerType) {
  Commander::Init(soulData, floor, playerType);
  // LoadSkin only hangs the pieces on the model. The equipped weapon also has to choose the
  // animation set and the attack sound, which the step after it does.
  LoadSkin();
  if (UIShop* shop = UIShop::Instance)
    if (ItemSkinData* weapon = shop->GetItemDataUsedAt(ItemSkinData::TypeSkin::WEAPON))
      SetIteamWeaponData(weapon);
}

void Player::DestroySelf() {
  if (PlayerSkin* skin = m_playerSkin.Get()) skin->ResetSkinAll();
  Commander::DestroySelf();
}

void Player::RemoveSelf() {
  if (PlayerSkin* skin = m_playerSkin.Get()) skin->ResetSkinAll();
  Commander::RemoveSelf();
}

void Player::RestoreFresh() {
  floorLeft.DisconnectAll();
  fell.DisconnectAll();
  m_soundAttack.Reset();
  m_currentFloor.Reset();
  Commander::RestoreFresh();
}

void Player::LoadSkin() {
  if (PlayerSkin* skin = m_playerSkin.Get()) skin->LoadData();
}

void Player::SetIteamWeaponDataAt(int index) {
  UIShop* shop = UIShop::Instance;
  if (!shop) return;
  if (ItemSkinData* weapon = shop->GetWeaponItemDataAt(index)) SetIteamWeaponData(weapon);
}

void Player::SetIteamWeaponData(ItemSkinData* itemSkin) {
  if (!itemSkin) return;
  // Brings the animator back if the ragdoll had switched it off, before it is given parameters and
  // a state to play.
  SetRagDollEnabled(false);
  int set = itemSkin->AnimationAttack;
  // A weapon naming an animation set the model lacks keeps the sound it had.
  if (set >= 0 && set < static_cast<int>(PlayerInfos.size()))
    if (PlayerInfo* info = PlayerInfos[static_cast<std::size_t>(set)].Get())
      m_soundAttack = info->SoundAttack;
  // Both numbers are written before Play, so that the state machine already has the new set when
  // it enters "Start".
  if (engine::Animator* a = StateMachine()) {
    a->SetInteger("IdleType", set);
    a->SetInteger("AttackType", set);
  }
  Play("Start");
  if (PlayerSkin* skin = m_playerSkin.Get()) skin->SetWeapon(itemSkin);
}

void Player::SetAnimation(AnimationType type) {
  Commander::SetAnimation(type);
  if (engine::SceneNode* cry = PSCry.Get()) cry->SetActive(type == AnimationType::Cry);
}

void Player::AttackComplete() {
  SetTriggerAnimationIdle(true);
  // Has to come before the base call, which clears the target. The base then strikes with the
  // raised power: a player of 10 attacking a victim of 7 goes to 17 and deals 17.
  if (Commander* target = Target()) SetStat(Stat() + target->Stat());
  Commander::AttackComplete();
}

void Player::OnDamage(float damage) {
  // A death is a loss before anything else is counted: the quest check that
  // follows must not find the level won by a fallen player.
  if (TakeDamage(damage)) fell.Emit();
  ReportQuestChange();
}

void Player::PLaySoundHurt() {
  Haptic(SoundManager::HapticType::medium);
  PlayOwn(m_soundHurt.Get());
}

void Player::PLaySoundAttack() {
  Haptic(SoundManager::HapticType::medium);
  PlayOwn(m_soundAttack.Get());
}

void Player::OnGainPowerUp() {
  if (ParticleManager* pm = ParticleManager::Instance) pm->CreateUpgrade(this);
  Haptic(SoundManager::HapticType::medium);
  if (SoundManager* sm = SoundManager::Instance) sm->OnLevelUp();
}

void Player::CollectWeapon(Weapon* weapon) {
  float w = weapon ? weapon->Stat() : 0.0f;
  Operation op = weapon ? weapon->GetOperationType() : Operation::None;
  // Multiplication and Summation count as a gain and show the upgrade effect; Division and
  // Subtraction sound like a wound. A null weapon reads as None and changes nothing.
  switch (op) {
    case Operation::Multiplication:
    case Operation::Summation:
      SetStat(ApplyWeapon(Stat(), op, w));
      OnGainPowerUp();
      break;
    case Operation::Division:
    case Operation::Subtraction:
      SetStat(ApplyWeapon(Stat(), op, w));
      PLaySoundHurt();
      break;
    default:
      break;
  }
}

void Player::CollectTrap(Trap* trap) {
  float w = trap ? trap->Stat() : 0.0f;
  Operation op = trap ? trap->GetOperationType() : Operation::None;
  PLaySoundHurt();
  OnBloodSlash();
  // ApplyTrap works on this local copy, so a fatal trap leaves Stat as it was. The hurt sound and
  // the blood come before the outcome is known and accompany both cases.
  float power = Stat();
  if (!ApplyTrap(power, op, w)) {
    OnDamage(w);  // the player dies; the power is not written
    return;
  }
  if (op == Operation::Division || op == Operation::Subtraction) SetStat(power);
}

void Player::OnPowerX2(float multiplier) {
  OnGainPowerUp();
  SetStat(Stat() * multiplier);
}

void Player::OnPowerSummation(float Summation) {
  OnGainPowerUp();
  SetStat(Stat() + Summation);
}

void Player::SetFoor(SoulFloor* soulFloor) {
  game::Floor* floor = soulFloor ? soulFloor->AsFloor() : nullptr;
  // Read before m_currentFloor changes, or the floor being left could no longer be reported.
  game::Floor* previous = CurrentFloor();
  if (floor) {
    m_currentFloor = soulFloor;
    // Soul::SetFoor keeps the floor the soul stands on for the label and death.
    Commander::SetFoor(soulFloor);
    // The player stands two places before the floor's first soul: if that one is at 5, he takes 3.
    // On an empty floor, or where he is first himself, he takes 3 as well.
    Soul* first = soulFloor->GetSoulAt(0);
    if (!first || first == this)
      SetPositionIndex(3);
    else
      SetPositionIndex(first->PositionIndex() - 2);
    soulFloor->SetSoulLocalPosition(this);
  }
  // Setting the same floor again reports nothing. On a real move the signal waits until he is
  // placed, so listeners find CurrentFloor already changed.
  if (previous && previous != floor) floorLeft.Emit(previous);
  GameFlowPort::Of(GetWorld()).TutorialRun();
}

}  // namespace game
