/*
 * Keeps a stack of pooled floors in m_floors, bottom first, and answers questions about their
 * souls by asking each floor in turn. Init and BuildFloor get floors from SpawnFloor, which wires
 * their signals to this castle: spawned souls and settled moves are passed on, and a break comes
 * back into BreakFloor, which closes the gap. ResetAndRemoveAll takes it all down and returns the
 * castle to the pool.
 */
#include "game/battle/field/Castle.h"

#include <algorithm>

#include "engine/scene/TypeInfo.h"
#include "game/battle/field/Floor.h"
#include "game/battle/souls/Soul.h"
#include "game/battle/templates/TemplateManager.h"
#include "game/framework/VornObjectPool.h"

namespace game {

BX_REGISTER(Castle, Vorn::VornBehaviour, BX_FIELD(m_timeMove));

bool Castle::haveBoss() const {
  for (const auto& f : m_floors)
    if (Floor* floor = f.Get(); floor && floor->haveBoss()) return true;
  return false;
}

Floor* Castle::SpawnFloor(FloorData* record) {
  TemplateManager* tm = TemplateManager::Instance;
  engine::SceneNode* templ = tm ? tm->Floor.Get() : nullptr;
  if (!templ) return nullptr;
  engine::SceneNode* node = Vorn::VornObjectPoolFunc::Sqawn(templ, nullptr);
  Floor* floor = node ? node->GetComponent<Floor>() : nullptr;
  if (!floor) return nullptr;
  // The floor reports up through its signals; it knows nothing of castles.
  floor->soulSpawned.Connect([this](Soul* soul) { soulSpawned.Emit(soul); }, this);
  floor->broken.Connect([this](Floor* broke) { BreakFloor(broke); }, this);
  floor->settled.Connect([this] { floorSettled.Emit(); }, this);
  // Comes after the connections because Init spawns the floor's souls at once and emits
  // soulSpawned for each; connected later, those would go unheard.
  floor->Init(m_playerType, record);
  return floor;
}

void Castle::SetPlayerType(PlayerType playerType) {
  m_playerType = playerType;
  for (const auto& f : m_floors)
    if (Floor* floor = f.Get()) floor->SetSide(playerType);
}

void Castle::Init(CastleData* castleData, PlayerType playerType) {
  m_playerType = playerType;
  float y = 0;
  if (castleData) {
    for (FloorData& record : castleData->floors) {
      Floor* floor = SpawnFloor(&record);
      // A floor that could not be spawned adds no height, so the next one takes its place without
      // a gap.
      if (!floor) continue;
      floor->SetParent(Node(), {0, y, 0}, Vorn::Space::Local);
      m_floors.emplace_back(floor);
      y += floor->SizeHeight();
    }
  }
  ReloadFloorWall();
}

void Castle::ReloadFloorWall() {
  // The last entry gets the roof; a floor with a living boss shows neither wall, whichever is
  // asked for.
  for (std::size_t i = 0; i < m_floors.size(); ++i)
    if (Floor* f = m_floors[i].Get()) f->SetWallTop(i + 1 == m_floors.size());
}

// Drops the floor from the list but does not recycle it: Floor::Break does that once this returns.
// With floors 2 high resting at 0, 2 and 4, breaking the lowest sends the others to 0 and 2. A
// floor not in the list changes nothing.
void Castle::BreakFloor(Floor* floor) {
  auto it = std::find_if(m_floors.begin(), m_floors.end(),
                         [floor](const engine::Ref<Floor>& r) { return r.Get() == floor; });
  if (it == m_floors.end()) return;
  float height = floor->SizeHeight();
  for (auto above = it + 1; above != m_floors.end(); ++above)
    if (Floor* f = above->Get()) f->TranslateY(f->LocalPosY() - height, m_timeMove);
  m_floors.erase(it);
  ReloadFloorWall();
}

void Castle::BuildFloor(int count) {
  for (const auto& ref : m_floors)
    if (Floor* f = ref.Get()) f->TranslateY(f->LocalPosY() + f->SizeHeight(), m_timeMove);
  float y = 0;
  for (int i = 0; i < count; ++i) {
    FloorData& record = m_builtFloors.emplace_back();
    Floor* floor = SpawnFloor(&record);
    if (!floor) continue;
    floor->SetParent(Node(), {0, y, 0}, Vorn::Space::Local);
    // Put in front, so the roof stays with the floor that already had it.
    m_floors.insert(m_floors.begin(), engine::Ref<Floor>(floor));
    y += floor->SizeHeight();
  }
}

void Castle::ResetAndRemoveAll() {
  std::vector<engine::Ref<Floor>> floors;
  // The list is emptied before the floors reset, so a call reaching back into the castle meanwhile
  // finds no floors. The swap below gives the vector its capacity back for the next life.
  floors.swap(m_floors);
  for (const auto& ref : floors)
    if (Floor* f = ref.Get()) f->ResetAndRemoveSelf();
  floors.clear();
  m_floors.swap(floors);
  // Cleared after the floors have let go of their records, which they point at until their reset.
  m_builtFloors.clear();
  soulSpawned.DisconnectAll();
  floorSettled.DisconnectAll();
  RemoveSelf();
  m_playerType = PlayerType::None;
}

void Castle::RemoveSelf() { Vorn::VornObjectPoolFunc::Recycle(Node()); }

int Castle::GetSoulCountAt(SoulData::SoulType soulType) const {
  int n = 0;
  for (const auto& ref : m_floors)
    if (Floor* f = ref.Get()) n += f->GetSoulCountAt(soulType);
  return n;
}

// Takes living souls of the type, the same rule as GetSoulCountAt, listed from the bottom floor
// up.
std::vector<Soul*> Castle::GetSoulsAt(SoulData::SoulType soulType) const {
  std::vector<Soul*> out;
  for (const auto& ref : m_floors) {
    Floor* f = ref.Get();
    if (!f) continue;
    for (const auto& s : f->Souls())
      if (Soul* soul = s.Get(); soul && !soul->Dead() && soul->GetSoulType() == soulType)
        out.push_back(soul);
  }
  return out;
}

// Unlike haveBoss, this also finds a dead boss who is still in his floor's list.
Commander* Castle::GetBoss() const {
  for (const auto& ref : m_floors)
    if (Floor* f = ref.Get())
      if (Commander* boss = f->GetBoss()) return boss;
  return nullptr;
}

// The lowest floor with a match wins, not the weakest enemy; each floor offers just its first
// soul.
Soul* Castle::GetTargetCanAttack(float playerStat) const {
  for (const auto& ref : m_floors)
    if (Floor* f = ref.Get())
      if (Soul* s = f->GetTargetCanAttack(playerStat)) return s;
  return nullptr;
}

void Castle::SetEnabledSelectGuideAll(bool enabled) {
  for (const auto& ref : m_floors)
    if (Floor* f = ref.Get()) f->SetEnabledPSSelectGuide(enabled);
}

}  // namespace game
