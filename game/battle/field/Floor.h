#pragma once
// One storey of a castle: walls, an optional locked door, two markers for the
// drag input and seven slots in which its souls stand, left to right. It
// spawns its souls from one floor record of the level copy and answers the
// encounter rules' questions about them.
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Signal.h"
#include "game/battle/field/SoulLayout.h"
#include "game/battle/souls/PlayerType.h"
#include "game/battle/souls/SoulFloor.h"
#include "game/level/FloorData.h"

namespace game {

class Commander;
class Girl;
class Chest;
class Soul;

class Floor : public SoulFloor {
  BX_BEHAVIOUR(Floor)
 public:
  static constexpr int kSlotCount = 7;
  static constexpr int kBossSlot = 3;

  // ---- signals (the castle and the map connect when they build the floor; a floor going back
  // to the pool drops its listeners)
  // Each soul spawned from the floor's record, once it is in the floor's list.
  engine::Signal<Soul*> soulSpawned;
  // The floor broke out of its castle (before it resets).
  engine::Signal<Floor*> broken;
  // A move (TranslateY) reached its place.
  engine::Signal<> settled;

  // ---- content
  std::vector<engine::Ref<engine::SceneNode>> walls;
  engine::Ref<engine::BoxCollider> boxCollider;
  engine::Ref<engine::SceneNode> BreakPos;
  engine::Ref<engine::SceneNode> DoorLocked;
  engine::Ref<engine::SceneNode> WallNormal;
  engine::Ref<engine::SceneNode> WallTop;
  engine::Ref<engine::SceneNode> PSSelectGuide;
  engine::Ref<engine::SceneNode> PSSelecting;

  // ---- properties
  engine::Vec3 Size() const;
  float SizeHeight() const { return Size().y; }
  float SizeWidth() const { return Size().x; }
  bool isDoorLocked() const override;
  // The side of the castle that holds it, None in the pool.
  PlayerType GetPlayerType() const { return m_side; }
  int SoulCount() const { return static_cast<int>(m_souls.size()); }
  const std::vector<engine::Ref<Soul>>& Souls() const { return m_souls; }
  FloorData* GetFloorData() const { return m_floorData; }
  bool haveBoss() const;

  // ---- operations
  // The record must outlive the floor's souls: it belongs to the level copy
  // (or to the map, for floors it makes itself).
  void Init(PlayerType side, FloorData* floorData);
  void InitSouls(std::vector<SoulData>& souls);
  engine::Vec3 GetSoulLocalPosition(int PositionIndex) const;
  Soul* GetSoulAt(int index) const override;
  void SetSoulLocalPosition(Soul* soul) override;
  void RemoveSoul(Soul* soul) override;
  Floor* AsFloor() override { return this; }
  int GetSoulCountAt(SoulData::SoulType soulType) const;
  Soul* GetTargetForPlayer() const;
  Commander* GetBoss() const;
  Girl* GetAndCheckNextGirl() const;
  Chest* GetAndCheckNextChest() const;
  Soul* GetTargetCanAttack(float playerStat) const;

  void SetWallTop(bool isTop);
  void SetIsDoorLocked(bool locked) override;
  // A castle handed over: the new side and its look.
  void SetSide(PlayerType side);
  // Warm walls and flag on the player's side, cool ones on the enemy's.
  void ApplySideLook();
  void SetEnabledPSSelectGuide(bool enabled);
  void SetEnabledPSSelecting(bool enabled);

  void Break();
  void BreakAndNoReset();
  void TranslateY(float localPositionY, float timeMove);
  void ResetAndRemoveSelf();

 private:
  // Stands the floor's souls far enough apart that no figure or label covers
  // another's (falling back to figures apart and labels lifted when a crowded
  // floor is too narrow), then lifts each label clear of what it would cover.
  void LayoutSouls();
  // Where the player's commander stands: two slots before the floor's first
  // soul, further left when his figure or label would meet that soul's.
  float PlayerX(Soul& player, float nominal);
  // Puts a soul's label back at its own height, then lifts it over every
  // figure on the floor, the commander's among them, and every other label
  // but his, that it would cover. His label goes last, over everything.
  void LiftLabel(Soul& soul);
  // Every label of the floor lifted again, the visiting commander's last.
  void LiftLabels();
  // The commander while he stands on this floor (his own tower's floor lists him).
  Soul* Visitor() const;
  void SetActiveWallAll(bool active);
  Soul* SpawnSoul(SoulData& record);
  Soul* FirstLiving() const;

  PlayerType m_side = PlayerType::None;
  FloorData* m_floorData = nullptr;
  std::vector<engine::Ref<Soul>> m_souls;
  std::vector<engine::MeshRenderer*> m_meshScratch;  // kept between layouts
  engine::Ref<Soul> m_visitor;  // the last commander placed here
  std::vector<Span> m_obstacles;  // scratch of LiftLabel
};

}  // namespace game
