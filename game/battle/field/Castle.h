#pragma once
// A vertical stack of floors, index 0 at the bottom. It builds its floors
// from a castle record, moves them when one breaks out or a new one is added
// below, and gives the top floor the roof.
#include <deque>
#include <vector>

#include "engine/scene/Signal.h"
#include "game/battle/souls/PlayerType.h"
#include "game/framework/VornBehaviour.h"
#include "game/level/CastleData.h"

namespace game {

class Commander;
class Floor;
class Soul;

class Castle : public Vorn::VornBehaviour {
  BX_BEHAVIOUR(Castle)
 public:
  float m_timeMove = 0.2f;  // every floor move in this castle

  // Each soul one of its floors spawns (the map connects when it builds the castle; a castle
  // going back to the pool drops its listeners).
  engine::Signal<Soul*> soulSpawned;
  // One of its floors finished a move (passed on from the floor).
  engine::Signal<> floorSettled;

  const std::vector<engine::Ref<Floor>>& Floors() const { return m_floors; }
  int FloorCount() const { return static_cast<int>(m_floors.size()); }
  PlayerType GetPlayerType() const { return m_playerType; }
  // Also turns the floors' look to the side.
  void SetPlayerType(PlayerType playerType);
  bool haveBoss() const;

  // The record must outlive the castle's souls (the level copy owns it).
  void Init(CastleData* castleData, PlayerType playerType);
  void ReloadFloorWall();
  void BreakFloor(Floor* floor);
  // Grows from below: the floors there rise by a storey and `count` new
  // empty floors stand at the bottom.
  void BuildFloor(int count);
  void ResetAndRemoveAll();
  void RemoveSelf();

  int GetSoulCountAt(SoulData::SoulType soulType) const;
  std::vector<Soul*> GetSoulsAt(SoulData::SoulType soulType) const;
  Commander* GetBoss() const;
  Soul* GetTargetCanAttack(float playerStat) const;
  void SetEnabledSelectGuideAll(bool enabled);

 private:
  Floor* SpawnFloor(FloorData* record);

  std::vector<engine::Ref<Floor>> m_floors;
  PlayerType m_playerType = PlayerType::Competitor;
  // Records of the floors this castle grows itself; a deque, so records
  // never move while floors point at them. Emptied at reset.
  std::deque<FloorData> m_builtFloors;
};

}  // namespace game
