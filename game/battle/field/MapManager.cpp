/*
 * Builds the row of castles from a level copy and keeps them in two lists, the competitors' in
 * level order and the player's with the latest capture in front. Init runs the whole build; after
 * that the signals of the player and the castles, and calls to CheckNextTargetCastle, drive the
 * changes. An emptied target moves from one list to the other, and the next front of the
 * competitors' list becomes the target. Castles get pointers to records in m_levelData and
 * m_ownCastles, so a reset takes the castles down before it empties the records.
 */
#include "game/battle/field/MapManager.h"

#include "engine/base/Log.h"
#include "engine/scene/TypeInfo.h"
#include "game/battle/GameFlowPort.h"
#include "game/battle/field/Castle.h"
#include "game/battle/field/Floor.h"
#include "game/battle/souls/Commander.h"
#include "game/battle/souls/Player.h"
#include "game/battle/souls/Soul.h"
#include "game/battle/templates/TemplateManager.h"
#include "game/economy/UIShop.h"
#include "game/framework/VornObjectPool.h"
#include "game/rules/SoulRules.h"

namespace game {

BX_REGISTER(MapManager, Vorn::VornBehaviour, BX_FIELD(SpaceCell), BX_FIELD(CastleWidth));

using SoulType = SoulData::SoulType;

void MapManager::Awake() { VornBehaviour::Awake(); }

Player* MapManager::GetPlayer() const { return m_player.Get(); }
// Moves the two player signals from the old commander to the new one. Setting the same player
// again returns early, otherwise each handler would be connected twice. Null just disconnects the
// old one and leaves the field without a commander.
void MapManager::SetPlayer(Player* player) {
  if (m_player.Get() == player) return;
  if (Player* old = m_player.Get()) {
    old->floorLeft.DisconnectAll(Id());
    old->fell.DisconnectAll(Id());
  }
  m_player = player;
  if (!player) return;
  player->floorLeft.Connect([this](Floor* left) { OnPlayerLeftFloor(left); }, this);
  player->fell.Connect([this] { playerFell.Emit(); }, this);
}

void MapManager::OnPlayerLeftFloor(Floor* left) {
  if (!left || left->GetPlayerType() != PlayerType::Competitor || left->SoulCount() != 0) return;
  Castle* castle = CastleOf(left);
  // The castle is looked up while the floor still stands in its list. A castle of three floors can
  // lose two this way; at one floor the count stops it here, and the castle is left to change
  // hands as a whole in CheckNextTargetCastle.
  if (!castle || castle->FloorCount() < 2) return;
  BuildFloorOfPlayer(1);
  left->Break();
}

Castle* MapManager::CastleOf(const Floor* floor) const {
  for (const auto* castles : {&m_competitorCastles, &m_playerCastles})
    for (const auto& ref : *castles)
      if (Castle* c = ref.Get())
        for (const auto& f : c->Floors())
          if (f.Get() == floor) return c;
  return nullptr;
}

Castle* MapManager::CastleTarget() const { return m_castleTarget.Get(); }

int MapManager::CompetitorComanderCount() const {
  return GetSoulCountAt(m_competitorCastles, SoulType::Commander);
}
int MapManager::CompetitorBossCount() const {
  return GetSoulCountAt(m_competitorCastles, SoulType::Boss);
}
int MapManager::GirlCount() const { return GetSoulCountAt(m_competitorCastles, SoulType::Girl); }
int MapManager::ChestCount() const { return GetSoulCountAt(m_competitorCastles, SoulType::Chest); }

void MapManager::Init(LevelData&& levelData) {
  // Souls of a level still standing point into the copy about to be
  // replaced: clear the field first.
  if (m_built) ResetAll();
  // The level has to be in its final place before Build, because the castles are given the
  // addresses of its records.
  m_levelData = std::move(levelData);
  Build();
}

void MapManager::Init(const LevelData& levelData) {
  if (&levelData == &m_levelData) {  // the reset below empties it
    LevelData copy = levelData;
    Init(std::move(copy));
    return;
  }
  if (m_built) ResetAll();
  m_spareLevelData = levelData;  // element by element, into the last level's vectors
  m_levelData = std::move(m_spareLevelData);
  // A moved-from level is valid but its contents are unspecified, so a fresh one is assigned to
  // make it surely empty.
  m_spareLevelData = LevelData{};
  Build();
}

void MapManager::Build() {
  // Set before anything is spawned, so the next Init also clears a field that was only partly
  // built. The target is chosen after the enemy castles, since it is read from their list.
  m_built = true;
  BuildCastleCompetitor(m_levelData);
  BuildCastlePlayer();
  UpdateCastleTarget();
  PrefillWeaponPieces();
}

void MapManager::PrefillWeaponPieces() {
  // A weapon taken in play puts a piece of its template in the player's hand
  // while the level's own copies of it still stand on their floors: keep
  // spare copies idle, so the pickup never copies a template mid-play. Only
  // the first builds make them; later ones find the pools full.
  Vorn::VornObjectPoolManager* pools = Vorn::VornObjectPoolManager::Instance;
  UIShop* shop = UIShop::Instance;
  if (!pools || !shop) return;
  for (const ItemSkinData& weapon : shop->weaponItemDataList())
    for (const ItemSkinBodyPartData& part : weapon.itemSkinBodyParts)
      if (engine::SceneNode* templ = part.itemTemplate.Get()) {
        // A pool that already holds two entries or more is left as it is, which also covers a
        // template shared by several weapons.
        Vorn::VornObjectPoolItem* item = pools->InitObjectPool(templ, 0);
        if (item && item->Pools().size() < kSpareWeaponPieces)
          item->Init(static_cast<int>(kSpareWeaponPieces));
      }
}

void MapManager::ResetAll() {
  // The castles go first, while the records their souls point into still exist; only then are the
  // level and the tower's own records emptied.
  ResetCastles(m_playerCastles);
  ResetCastles(m_competitorCastles);
  // The storage waits for the next level's copy (Init); the map reads as empty meanwhile.
  m_spareLevelData = std::move(m_levelData);
  m_levelData = LevelData{};
  m_ownCastles.clear();
  m_player.Reset();
  m_castleTarget.Reset();
  m_bossInFight.Reset();
  m_built = false;
}

void MapManager::ResetCastles(std::vector<engine::Ref<Castle>>& castles) {
  for (const auto& ref : castles)
    if (Castle* c = ref.Get()) c->ResetAndRemoveAll();
  castles.clear();
}

Castle* MapManager::SpawnCastle() {
  TemplateManager* tm = TemplateManager::Instance;
  engine::SceneNode* templ = tm ? tm->Castle.Get() : nullptr;
  if (!templ) return nullptr;
  engine::SceneNode* node = Vorn::VornObjectPoolFunc::Sqawn(templ, nullptr);
  Castle* castle = node ? node->GetComponent<Castle>() : nullptr;
  // The tower's player commander is the one the field follows.
  if (!castle) return nullptr;
  // Both signals are connected before the caller runs the castle's Init, so the souls spawned
  // there are already heard. This is how m_player gets set during BuildCastlePlayer.
  castle->soulSpawned.Connect(
      [this](Soul* soul) {
        if (soul->GetSoulType() == SoulType::Player) SetPlayer(dynamic_cast<Player*>(soul));
      },
      this);
  castle->floorSettled.Connect([this] { floorSettled.Emit(); }, this);
  return castle;
}

void MapManager::BuildCastleCompetitor(LevelData& levelData) {
  // With the default sizes the castles stand at x = 2.5, 7.5, 12.5 and so on, and the tower at
  // -2.5, so the gap of 2 also holds between the tower and the first enemy. A record whose castle
  // can't be spawned takes up no place in the row.
  float x = CastleWidth / 2 + SpaceCell / 2;
  for (CastleData& record : levelData.Castles) {
    Castle* castle = SpawnCastle();
    if (!castle) continue;
    castle->Init(&record, PlayerType::Competitor);
    castle->SetParent(Node(), {x, 0, 0}, Vorn::Space::Local);
    m_competitorCastles.emplace_back(castle);
    x += CastleWidth + SpaceCell;
  }
}

void MapManager::BuildCastlePlayer() {
  // The record is filled in completely before the castle gets its address, because adding floors
  // or souls later could move the elements of its vectors.
  CastleData& tower = m_ownCastles.emplace_back();
  FloorData& floor = tower.floors.emplace_back();
  SoulData player(SoulType::Player);
  player.SouldId = 0;
  player.PositionIndex = 1;
  player.stat = static_cast<float>(m_levelData.PlayerStat);
  floor.souls.push_back(player);

  Castle* castle = SpawnCastle();
  if (!castle) return;
  castle->Init(&tower, PlayerType::Player);
  castle->SetParent(Node(), {-(CastleWidth / 2 + SpaceCell / 2), 0, 0}, Vorn::Space::Local);
  m_playerCastles.emplace_back(castle);
}

// Adds up the soul types that HoldsCastle accepts; souls of other types may stay behind without
// delaying the handover. A null castle counts as 0, so callers test for the target first.
int MapManager::NonBossCount(const Castle* castle) {
  int n = 0;
  for (int t = 0; t < SoulData::kSoulTypeCount; ++t)
    if (HoldsCastle(static_cast<SoulType>(t)))
      n += GetSoulCountAt(castle, static_cast<SoulType>(t));
  return n;
}

// True means that a living boss still holds the target, even if no new fight was started by this
// call; the caller must then not hand the castle over. False means there is no target, other souls
// are left, or no boss is alive.
bool MapManager::FightLoneBoss() {
  Castle* target = m_castleTarget.Get();
  if (!target || NonBossCount(target) != 0) return false;
  Commander* boss = target->GetBoss();
  if (!boss || boss->Dead()) return false;
  // One fight per boss: the checks that run while it lasts must not start
  // another, and a fallen player fights nobody.
  if (m_bossInFight == boss) return true;
  Player* player = m_player.Get();
  if (!player || player->Dead()) return true;
  // Noted before the flow is called, so a check made from inside OnFloor finds the fight already
  // running.
  m_bossInFight = boss;
  GameFlowPort& flow = GameFlowPort::Of(GetWorld());
  flow.HideGamePlay();
  flow.OnFloor(m_player.Get(), boss);
  return true;
}

void MapManager::CheckNextTargetCastle() {
  Castle* target = m_castleTarget.Get();
  if (!target) return;
  GameFlowPort& flow = GameFlowPort::Of(GetWorld());
  // A pan on its way to the target is not done yet: it fights or hands over
  // on arrival.
  if (flow.IsCameraMoving()) return;
  if (NonBossCount(target) != 0) return;
  // A boss still alive keeps its castle: the player must beat him first.
  if (FightLoneBoss()) return;
  // The handover takes the castle out of the competitors' list, and only then can the update pick
  // the next one. With none left there is nothing to move on to.
  AddCastle(target, PlayerType::Player);
  UpdateCastleTarget();
  if (!m_castleTarget) return;
  // The callback runs later, when the map may be gone, so it holds a Ref and tests it instead of
  // capturing this.
  engine::Ref<MapManager> self(this);
  flow.MoveCameraWith(0, 1.0f, [self] {
    MapManager* map = self.Get();
    if (!map) return;
    // The new target may hold nothing but a boss, and no encounter would then come to trigger the
    // check.
    map->FightLoneBoss();
    GameFlowPort::Of(map->GetWorld()).TutorialRun();
  });
}

// Gives the middle between a castle and its left neighbour. With the map at the origin and default
// sizes, castle 1 at 7.5 gives 5 and castle 0 at 2.5 gives 0, which is also the answer for an
// index without a castle.
float MapManager::GetPositionForCameraMoveTo(int castleIndex) const {
  Castle* castle = GetCometitorCastleAt(castleIndex);
  if (!castle) return 0;
  return castle->Node()->Position().x - (SpaceCell + CastleWidth) / 2;
}

void MapManager::SetEnabledSelectGuide(bool enabled) {
  if (Castle* target = m_castleTarget.Get()) target->SetEnabledSelectGuideAll(enabled);
}

Soul* MapManager::GetTargetCanAttack() const {
  Castle* target = m_castleTarget.Get();
  if (!target) return nullptr;
  Player* player = m_player.Get();
  return target->GetTargetCanAttack(player ? player->Stat() : 0.0f);
}

void MapManager::BuildFloorOfPlayer(int count) {
  // The front is the castle taken last, or the starting tower while none has been taken.
  if (!m_playerCastles.empty()) BuildFloor(m_playerCastles.front().Get(), count);
}

void MapManager::BuildFloor(Castle* castle, int count) {
  if (castle) castle->BuildFloor(count);
}

// Handles only a handover to the player; any other side is ignored. m_castleTarget still names
// this castle afterwards, until UpdateCastleTarget runs.
void MapManager::AddCastle(Castle* castle, PlayerType playerType) {
  if (playerType != PlayerType::Player || !castle) return;
  engine::Log::Info("Remove castle enrmy");
  std::erase_if(m_competitorCastles,
                [castle](const engine::Ref<Castle>& r) { return r.Get() == castle; });
  m_playerCastles.insert(m_playerCastles.begin(), engine::Ref<Castle>(castle));
  castle->SetPlayerType(PlayerType::Player);
}

void MapManager::UpdateCastleTarget() {
  if (m_competitorCastles.empty())
    m_castleTarget.Reset();
  else
    m_castleTarget = m_competitorCastles.front();
}

int MapManager::GetSoulCountAt(const std::vector<engine::Ref<Castle>>& castles, SoulType soulType) {
  int n = 0;
  for (const auto& ref : castles) n += GetSoulCountAt(ref.Get(), soulType);
  return n;
}

int MapManager::GetSoulCountAt(const Castle* castle, SoulType soulType) {
  return castle ? castle->GetSoulCountAt(soulType) : 0;
}

std::vector<Soul*> MapManager::GetSoulsAt(const Castle* castle, SoulType soulType) {
  return castle ? castle->GetSoulsAt(soulType) : std::vector<Soul*>{};
}

std::vector<Floor*> MapManager::GetFloors(const Castle* castle) {
  std::vector<Floor*> out;
  if (!castle) return out;
  for (const auto& f : castle->Floors())
    if (Floor* floor = f.Get()) out.push_back(floor);
  return out;
}

std::vector<Floor*> MapManager::GetFloors(const std::vector<engine::Ref<Castle>>& castles) {
  std::vector<Floor*> out;
  for (const auto& ref : castles)
    if (Castle* c = ref.Get())
      for (const auto& f : c->Floors())
        if (Floor* floor = f.Get()) out.push_back(floor);
  return out;
}

// Null stands both for an index outside the list and for a castle that no longer exists, so
// callers need a single test.
Castle* MapManager::GetCometitorCastleAt(int index) const {
  if (index < 0 || index >= CompetitorCastleCount()) return nullptr;
  return m_competitorCastles[static_cast<std::size_t>(index)].Get();
}

}  // namespace game
