#pragma once
// Everything that stands on a floor: enemy commanders and bosses, the player's commander,
// weapons, shields, traps, chests, keys and girls.
//
// A soul shows a record of the level copy and writes its power changes straight into it, so it
// holds the pointer its floor hands it, never a copy. The level copy owns the records for the
// whole level and must not move them while souls point into it; ResetAll forgets the pointer.
#include "engine/physics/BoxCollider.h"
#include "game/battle/souls/PlayerType.h"
#include "game/battle/souls/SoulFloor.h"
#include "game/framework/VornBehaviour.h"
#include "game/level/SoulData.h"

namespace game {

class StatShow;

class Soul : public Vorn::VornBehaviour {
  BX_BEHAVIOUR(Soul)
 public:
  using SoulType = SoulData::SoulType;
  using OperationType = SoulData::OperationType;

  engine::Ref<engine::BoxCollider> boxCollider;  // fetched on creation

  // ---- properties
  // Straight through to the record; -1 (and writes ignored) without one.
  int PositionIndex() const { return m_soulData ? m_soulData->PositionIndex : -1; }
  void SetPositionIndex(int index) {
    if (m_soulData) m_soulData->PositionIndex = index;
  }
  float Stat() const { return m_soulData ? m_soulData->stat : 0.0f; }
  // The collider's size times the node's own local scale.
  engine::Vec3 Size() const;
  SoulType GetSoulType() const { return m_soulData ? m_soulData->type : SoulType::None; }
  OperationType GetOperationType() const {
    return m_soulData ? m_soulData->operation : OperationType::None;
  }
  SoulFloor* Floor() const { return m_floor.Get(); }
  bool Dead() const { return m_dead; }
  PlayerType GetPlayerType() const { return m_playerType; }
  SoulData* GetSoulData() const { return m_soulData; }
  // The label, while it is still this soul's.
  StatShow* GetStatShow() const;

  // ---- operations (virtual in this order; commanders and the player override some)
  // Called by the floor right after spawning: the record (owned by the level copy), the floor
  // and the side, then the label; clears the dead flag.
  virtual void Init(SoulData* soulData, SoulFloor* floor, PlayerType playerType);
  virtual void SetSoulData(SoulData* soulData) { m_soulData = soulData; }
  virtual void SetPlayerType(PlayerType playerType) { m_playerType = playerType; }
  // A label from the catalogue's Stat template over the soul; none for a stat of 0.
  virtual void CreateStatShow();
  virtual void SetFoor(SoulFloor* floor) { m_floor = floor; }
  // Marks the soul dead, drops its label and leaves the floor's list (the floor stays known).
  virtual void OnDead();
  virtual void RemoveStatShow();
  // Writes the record's stat; with animationText the label counts to it, otherwise the label
  // keeps its number.
  virtual void SetStat(float stat, bool animationText = true);
  // Label dropped; record, side, floor and dead flag emptied.
  virtual void ResetAll();
  // Scale back to 1, node back to the pool.
  virtual void RemoveSelf();
  virtual void ResetAndRemoveSelf();
  // Destroys the node outright.
  virtual void DestroySelf();

  // A used trap, weapon or shield still shrinking away before it goes back to the pool.
  bool Hiding() const { return m_hiding; }
  // Ends such a hide at once: back to the pool.
  void FinishHiding() { RecycleUsed(); }

  void InitOnCreate() override;
  void OnDisable() override;

 protected:
  // Shrinks to 0.35 over `seconds`, then goes back to the pool: a used trap, weapon or shield.
  void HideAndRecycle(float seconds);
  // Back to the pool after its own end (hide or fly): the record belongs to a level copy that a
  // reset drops, so it is forgotten here rather than kept dangling until the next Init.
  void RecycleUsed();
  // Stops this soul's own tweens and pending calls, so nothing of this life reaches the next.
  void StopOwnWork();
  void RewindAnimation();

  SoulData* m_soulData = nullptr;
  PlayerType m_playerType = PlayerType::None;
  engine::Ref<StatShow> m_statShow;
  engine::Ref<SoulFloor> m_floor;
  bool m_dead = false;
  bool m_hiding = false;
};

}  // namespace game
