#include "game/battle/field/Floor.h"

#include <algorithm>

#include "engine/scene/NodeTweens.h"
#include "engine/scene/TypeInfo.h"
#include "game/battle/effects/FloorBreakEffect.h"
#include "game/battle/souls/Chest.h"
#include "game/battle/souls/Commander.h"
#include "game/battle/souls/Girl.h"
#include "game/battle/souls/Soul.h"
#include "game/battle/templates/TemplateManager.h"
#include "game/framework/VornObjectPool.h"
#include "game/rules/PowerRules.h"
#include "game/rules/SoulRules.h"

namespace game {

BX_REGISTER(Floor, SoulFloor, BX_FIELD(walls), BX_FIELD(boxCollider), BX_FIELD(BreakPos),
            BX_FIELD(DoorLocked), BX_FIELD(WallNormal), BX_FIELD(WallTop), BX_FIELD(PSSelectGuide),
            BX_FIELD(PSSelecting));

using SoulType = SoulData::SoulType;

namespace {

void SetShown(const engine::Ref<engine::SceneNode>& node, bool shown) {
  if (engine::SceneNode* n = node.Get()) n->SetActive(shown);
}

// Which template a record spawns from, and the side it gets.
struct SpawnPlan {
  engine::SceneNode* templ = nullptr;
  PlayerType side = PlayerType::None;
};

SpawnPlan PlanFor(const SoulData& record) {
  TemplateManager* tm = TemplateManager::Instance;
  if (!tm) return {};
  switch (record.type) {
    case SoulType::Commander:
    case SoulType::Boss:
      return {tm->GetMonsterAt(record.SouldId - 1), PlayerType::Competitor};
    case SoulType::Weapon:
      return {tm->GetWeaponAt(record.SouldId), PlayerType::Weapon};
    case SoulType::Player:
      return {tm->GetPlayerAt(record.SouldId), PlayerType::Player};
    case SoulType::Chest:
      return {tm->Chest.Get(), PlayerType::Chest};
    case SoulType::Trap:
      return {tm->GetTrapAt(record.SouldId), PlayerType::Trap};
    case SoulType::Girl:
      return {tm->Girl.Get(), PlayerType::Girl};
    case SoulType::Shield:
      return {tm->GetShieldAt(record.SouldId), PlayerType::Weapon};
    case SoulType::Key:
      return {tm->Key.Get(), PlayerType::Key};
    case SoulType::None:
      break;
  }
  return {};
}

}  // namespace

engine::Vec3 Floor::Size() const {
  engine::BoxCollider* box = boxCollider.Get();
  return box ? box->size : engine::Vec3{};
}

bool Floor::isDoorLocked() const {
  engine::SceneNode* door = DoorLocked.Get();
  return door && door->ActiveSelf();
}

bool Floor::haveBoss() const {
  for (const auto& ref : m_souls)
    if (Soul* s = ref.Get(); s && IsBoss(s->GetSoulType()) && !s->Dead()) return true;
  return false;
}

void Floor::Init(PlayerType side, FloorData* floorData) {
  m_side = side;
  m_floorData = floorData;
  SetActiveWallAll(true);
  ApplySideLook();
  if (floorData) InitSouls(floorData->souls);
  SetIsDoorLocked(floorData && floorData->isDoorLocked);
  SetWallTop(false);
  SetEnabledPSSelectGuide(false);
  SetEnabledPSSelecting(false);
}

Soul* Floor::SpawnSoul(SoulData& record) {
  SpawnPlan plan = PlanFor(record);
  if (!plan.templ) return nullptr;
  engine::SceneNode* node = Vorn::VornObjectPoolFunc::Sqawn(plan.templ, nullptr);
  Soul* soul = node ? node->GetComponent<Soul>() : nullptr;
  if (!soul) return nullptr;
  soul->Init(&record, this, plan.side);
  SetSoulLocalPosition(soul);
  return soul;
}

void Floor::InitSouls(std::vector<SoulData>& souls) {
  if (souls.empty()) return;
  for (SoulData& record : souls) {
    if (!Spawns(record.type)) continue;
    Soul* soul = SpawnSoul(record);
    if (!soul) continue;
    m_souls.emplace_back(soul);
    soulSpawned.Emit(soul);
    // A boss fights in the open: his floor has no walls to drop onto.
    if (IsFighter(record.type)) SetActiveWallAll(!IsBoss(record.type));
  }
  // By slot, ties in record order. An insertion sort: a floor holds a few souls, and
  // std::stable_sort takes a heap buffer on every call.
  for (std::size_t i = 1; i < m_souls.size(); ++i)
    for (std::size_t j = i; j > 0 && m_souls[j]->PositionIndex() < m_souls[j - 1]->PositionIndex();
         --j)
      std::swap(m_souls[j], m_souls[j - 1]);
}

void Floor::SetSoulLocalPosition(Soul* soul) {
  if (!soul) return;
  int slot = IsBoss(soul->GetSoulType()) ? kBossSlot : soul->PositionIndex();
  soul->SetParent(Node(), GetSoulLocalPosition(slot), Vorn::Space::Local);
}

engine::Vec3 Floor::GetSoulLocalPosition(int PositionIndex) const {
  float w = SizeWidth();
  return {w / kSlotCount * (static_cast<float>(PositionIndex) + 0.5f) - w / 2, 0, 0};
}

Soul* Floor::GetSoulAt(int index) const {
  if (m_souls.empty() || index < 0 || index >= SoulCount()) return nullptr;
  return m_souls[static_cast<std::size_t>(index)].Get();
}

void Floor::RemoveSoul(Soul* soul) {
  auto it = std::find_if(m_souls.begin(), m_souls.end(),
                         [soul](const engine::Ref<Soul>& r) { return r.Get() == soul; });
  if (it != m_souls.end()) m_souls.erase(it);
}

int Floor::GetSoulCountAt(SoulType soulType) const {
  int n = 0;
  for (const auto& ref : m_souls)
    if (Soul* s = ref.Get(); s && !s->Dead() && s->GetSoulType() == soulType) ++n;
  return n;
}

Soul* Floor::FirstLiving() const {
  for (const auto& ref : m_souls)
    if (Soul* s = ref.Get(); s && !s->Dead()) return s;
  return nullptr;
}

Soul* Floor::GetTargetForPlayer() const { return FirstLiving(); }

Commander* Floor::GetBoss() const {
  for (const auto& ref : m_souls)
    if (Soul* s = ref.Get(); s && IsBoss(s->GetSoulType())) return dynamic_cast<Commander*>(s);
  return nullptr;
}

Girl* Floor::GetAndCheckNextGirl() const { return dynamic_cast<Girl*>(FirstLiving()); }

Chest* Floor::GetAndCheckNextChest() const { return dynamic_cast<Chest*>(FirstLiving()); }

Soul* Floor::GetTargetCanAttack(float playerStat) const {
  Soul* first = GetSoulAt(0);
  if (first && EncounterOf(first->GetSoulType()) == Encounter::Duel &&
      PlayerAttacks(playerStat, first->Stat()))
    return first;
  return nullptr;
}

void Floor::SetWallTop(bool isTop) {
  if (haveBoss()) {
    SetShown(WallNormal, false);
    SetShown(WallTop, false);
    return;
  }
  SetShown(WallNormal, !isTop);
  SetShown(WallTop, isTop);
}

// The player's storeys are sand with a blue flag, the enemy's grey with a red one.
void Floor::ApplySideLook() {
  const bool warm = GetPlayerType() == PlayerType::Player;
  for (const auto& wall : walls) {
    engine::SceneNode* w = wall.Get();
    if (!w) continue;
    if (engine::SceneNode* n = w->Find("Warm")) n->SetActive(warm);
    if (engine::SceneNode* n = w->Find("Cool")) n->SetActive(!warm);
  }
  if (engine::SceneNode* top = WallTop.Get()) {
    if (engine::SceneNode* n = top->Find("FlagWarm")) n->SetActive(warm);
    if (engine::SceneNode* n = top->Find("FlagCool")) n->SetActive(!warm);
  }
}

void Floor::SetSide(PlayerType side) {
  m_side = side;
  ApplySideLook();
}

void Floor::SetIsDoorLocked(bool locked) { SetShown(DoorLocked, locked); }
void Floor::SetEnabledPSSelectGuide(bool enabled) { SetShown(PSSelectGuide, enabled); }
void Floor::SetEnabledPSSelecting(bool enabled) { SetShown(PSSelecting, enabled); }

void Floor::SetActiveWallAll(bool active) {
  for (const auto& wall : walls) SetShown(wall, active);
  if (engine::BoxCollider* box = boxCollider.Get()) box->SetEnabled(active);
}

void Floor::BreakAndNoReset() {
  SetActiveWallAll(false);
  engine::SceneNode* at = BreakPos.Get();
  FloorBreakEffect::Create(at ? at->Position() : Node()->Position());
}

void Floor::Break() {
  BreakAndNoReset();
  broken.Emit(this);
  ResetAndRemoveSelf();
}

void Floor::TranslateY(float localPositionY, float timeMove) {
  engine::NodeTweens::Kill(Node());
  engine::Vec3 to = LocalPosition();
  to.y = localPositionY;
  engine::Ref<Floor> self(this);
  engine::NodeTweens::LocalMoveTo(Node(), to, timeMove).OnComplete([self] {
    if (Floor* floor = self.Get()) floor->settled.Emit();
  });
}

void Floor::ResetAndRemoveSelf() {
  engine::NodeTweens::Kill(Node());  // a move under way ends with this life
  m_side = PlayerType::None;
  m_floorData = nullptr;
  // The next life's castle and map connect afresh.
  soulSpawned.DisconnectAll();
  broken.DisconnectAll();
  settled.DisconnectAll();
  // Walk a copy: a soul's reset may reach back into this list.
  std::vector<engine::Ref<Soul>> souls;
  souls.swap(m_souls);
  for (const auto& ref : souls) {
    Soul* s = ref.Get();
    if (!s) continue;
    // Commanders (the fighters and the player) go back as fresh copies (Commander::RemoveSelf).
    s->ResetAndRemoveSelf();
  }
  // A used trap or weapon still shrinking here would lose its wait when this floor leaves the
  // scene and stay under the pooled floor for good, showing again on its next life: it goes
  // back to the pool now. (Its own list no longer holds it: the dead leave the list.)
  souls.clear();
  for (std::size_t i = 0; i < Node()->ChildCount(); ++i) {
    Soul* s = Node()->Child(i)->GetComponent<Soul>();
    if (s && s->Hiding()) souls.emplace_back(s);
  }
  for (const auto& ref : souls)
    if (Soul* s = ref.Get(); s && s->Hiding()) s->FinishHiding();
  souls.clear();
  m_souls.swap(souls);  // keep the capacity for the next life
  m_souls.clear();
  Vorn::VornObjectPoolFunc::Recycle(Node());
}

}  // namespace game
