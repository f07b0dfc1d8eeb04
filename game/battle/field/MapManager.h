#pragma once
// The battlefield's row of castles: the player's tower on the left, the
// level's enemy castles to its right in level order. The map builds the row
// from a level copy, which it owns for the whole level (souls write their
// power into its records), knows the target (the leftmost enemy castle),
// hands an emptied castle over to the player and moves the camera on.
#include <deque>
#include <vector>

#include "engine/scene/Instance.h"
#include "engine/scene/Signal.h"
#include "game/battle/souls/PlayerType.h"
#include "game/framework/VornBehaviour.h"
#include "game/level/LevelData.h"

namespace game {

class Castle;
class Commander;
class Floor;
class Player;
class Soul;

class MapManager : public Vorn::VornBehaviour {
  BX_BEHAVIOUR(MapManager)
 public:
  static constexpr engine::InstanceOf<MapManager> Instance{};

  float SpaceCell = 2;    // the gap between two castles
  float CastleWidth = 3;  // the width set aside for one castle

  // ---- signals: what the field reports to the flow, which connects when it finds the map
  // Something the quest counts changed: a collect, a death or a drop (raised for the souls).
  engine::Signal<> questChanged;
  // The player fell: the level is lost (raised before the quest check that follows).
  engine::Signal<> playerFell;
  // A floor finished a move.
  engine::Signal<> floorSettled;

  // ---- properties
  Player* GetPlayer() const;
  int CompetitorCastleCount() const { return static_cast<int>(m_competitorCastles.size()); }
  int CompetitorComanderCount() const;
  int CompetitorBossCount() const;
  int GirlCount() const;
  int ChestCount() const;
  const std::vector<engine::Ref<Castle>>& CompetitorCastles() const { return m_competitorCastles; }
  const std::vector<engine::Ref<Castle>>& PlayerCastles() const { return m_playerCastles; }
  Castle* CastleTarget() const;
  const LevelData& GetLevelData() const { return m_levelData; }

  void Awake() override;

  // ---- operations
  void Init(LevelData&& levelData);
  // Copies into the map's own level, whose storage the last levels left: a level's start
  // allocates only where it is larger than the levels before it.
  void Init(const LevelData& levelData);
  void ResetAll();
  void ResetCastles(std::vector<engine::Ref<Castle>>& castles);
  // After an encounter that did not end the level: fights a boss left alone
  // in the target, or hands an emptied target over and moves on.
  void CheckNextTargetCastle();
  float GetPositionForCameraMoveTo(int castleIndex) const;
  void SetEnabledSelectGuide(bool enabled);
  Soul* GetTargetCanAttack() const;
  void BuildFloorOfPlayer(int count);
  void BuildFloor(Castle* castle, int count);
  void AddCastle(Castle* castle, PlayerType playerType);
  void UpdateCastleTarget();

  static int GetSoulCountAt(const std::vector<engine::Ref<Castle>>& castles,
                            SoulData::SoulType soulType);
  static int GetSoulCountAt(const Castle* castle, SoulData::SoulType soulType);
  static std::vector<Soul*> GetSoulsAt(const Castle* castle, SoulData::SoulType soulType);
  static std::vector<Floor*> GetFloors(const Castle* castle);
  static std::vector<Floor*> GetFloors(const std::vector<engine::Ref<Castle>>& castles);
  std::vector<Floor*> GetFloorsCompetitor() const { return GetFloors(m_competitorCastles); }
  Castle* GetCometitorCastleAt(int index) const;

  // The player commander the field follows (found as the tower's soul spawns).
  void SetPlayer(Player* player);

 private:
  void Build();  // the castles of m_levelData
  // Idle copies kept per weapon piece's template (see PrefillWeaponPieces).
  static constexpr std::size_t kSpareWeaponPieces = 2;
  void PrefillWeaponPieces();
  // An emptied enemy floor the player leaves, unless it is its castle's last, breaks out and
  // the player's tower grows by a storey.
  void OnPlayerLeftFloor(Floor* left);
  // The castle whose floors hold `floor`, or none.
  Castle* CastleOf(const Floor* floor) const;
  void BuildCastleCompetitor(LevelData& levelData);
  void BuildCastlePlayer();
  Castle* SpawnCastle();
  // Work left in a castle besides its boss: the souls that hold it (the rules table).
  static int NonBossCount(const Castle* castle);
  // Fights the target's boss when nothing else is left in its castle.
  bool FightLoneBoss();

  std::vector<engine::Ref<Castle>> m_competitorCastles;
  std::vector<engine::Ref<Castle>> m_playerCastles;
  LevelData m_levelData;
  LevelData m_spareLevelData;  // the last level's storage, between a reset and the next Init
  // Records the map makes itself (the tower's); a deque, so they never move
  // while the souls on them point into them.
  std::deque<CastleData> m_ownCastles;
  engine::Ref<Castle> m_castleTarget;
  engine::Ref<Player> m_player;
  engine::Ref<Commander> m_bossInFight;
  bool m_built = false;
};

}  // namespace game
