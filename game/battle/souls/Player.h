#pragma once
// The commander the user drags from floor to floor: the four power
// operations, the weapon skin and its own sounds. It reports each floor it
// leaves; the map, which owns the field, decides what that floor does.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Signal.h"
#include "game/battle/souls/Commander.h"

namespace game {

class Floor;
struct ItemSkinData;
class PlayerSkin;
class Trap;
class Weapon;

// One attack-animation set of the player, chosen by the equipped weapon.
class PlayerInfo : public engine::Behaviour {
  BX_BEHAVIOUR(PlayerInfo)
 public:
  engine::Ref<RagDoll> ragDoll;
  engine::Ref<engine::RigidBody> hipBody;
  engine::Ref<engine::Animator> aniamtor;
  engine::Ref<engine::SceneNode> WeaponImage;
  engine::Ref<engine::AudioSource> SoundAttack;
};

class Player : public Commander {
  BX_BEHAVIOUR(Player)
 public:
  // ---- content
  std::vector<engine::Ref<PlayerInfo>> PlayerInfos;
  engine::Ref<engine::AudioSource> m_soundHurt;
  engine::Ref<engine::SceneNode> PSCry;
  engine::Ref<PlayerSkin> m_playerSkin;

  // The floor the player just left for another (the map connects when it finds its player).
  engine::Signal<game::Floor*> floorLeft;
  // The player died: the level is lost (raised before the quest check that follows).
  engine::Signal<> fell;

  engine::AudioSource* SoundAttack() const { return m_soundAttack.Get(); }
  game::Floor* CurrentFloor() const;

  void Init(SoulData* soulData, SoulFloor* floor, PlayerType playerType) override;
  void SetFoor(SoulFloor* floor) override;
  void SetAnimation(AnimationType type) override;
  void AttackComplete() override;
  void OnDamage(float damage) override;
  void PLaySoundHurt() override;
  void PLaySoundAttack() override;
  // The worn pieces go back to their pools first: the next level's player takes them warm.
  void DestroySelf() override;
  void RemoveSelf() override;

  void LoadSkin();
  void SetIteamWeaponDataAt(int index);
  void SetIteamWeaponData(ItemSkinData* itemSkin);
  void CollectWeapon(Weapon* weapon);
  void CollectTrap(Trap* trap);
  void OnPowerX2(float multiplier);
  void OnPowerSummation(float Summation);

 private:
  void OnGainPowerUp();
  void RestoreFresh() override;

  engine::Ref<engine::AudioSource> m_soundAttack;
  engine::Ref<SoulFloor> m_currentFloor;  // always a battlefield floor
};

}  // namespace game
