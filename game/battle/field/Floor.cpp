#include "game/battle/field/Floor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "engine/scene/NodeTweens.h"
#include "engine/scene/TypeInfo.h"
#include "game/battle/effects/FloorBreakEffect.h"
#include "game/battle/field/SoulLayout.h"
#include "game/battle/souls/Chest.h"
#include "game/battle/souls/Commander.h"
#include "game/battle/souls/Girl.h"
#include "game/battle/souls/Soul.h"
#include "game/battle/souls/StatShow.h"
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
      return {tm->GetMonsterAt(record.SouldId - 1), PlayerType::Competitor};
    case SoulType::Boss:
      // Every boss is the one boss figure when the catalogue has it.
      if (engine::SceneNode* boss = tm->Boss.Get(); boss && boss->GetComponent<Commander>())
        return {boss, PlayerType::Competitor};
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

// Room kept between two souls' figures or labels.
constexpr float kGap = 0.12f;
// How far inside the floor's edge the pillars leave room for a figure, and how
// far past it a label may stand (into the gap between castles).
constexpr float kWallInset = 0.06f;
constexpr float kLabelOverhang = 0.3f;
// Room left of the first soul for the commander who comes to meet it (his
// figure with a weapon held out, and the gap).
constexpr float kCommanderRoom = 1.2f;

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
  LayoutSouls();
}

void Floor::SetSoulLocalPosition(Soul* soul) {
  if (!soul) return;
  int slot = IsBoss(soul->GetSoulType()) ? kBossSlot : soul->PositionIndex();
  engine::Vec3 at = GetSoulLocalPosition(slot);
  const bool player = soul->GetSoulType() == SoulType::Player;
  if (player) at.x = PlayerX(*soul, at.x);
  soul->SetParent(Node(), at, Vorn::Space::Local);
  if (!player) return;
  m_visitor = soul;
  LiftLabels();
}

Soul* Floor::Visitor() const {
  Soul* v = m_visitor.Get();
  return v && v->Floor() == this && !v->Dead() ? v : nullptr;
}

void Floor::LiftLabels() {
  Soul* visitor = Visitor();
  if (visitor)
    if (StatShow* label = visitor->GetStatShow()) label->SetLocalPosY(label->restLocalY);
  for (const auto& ref : m_souls)
    if (Soul* s = ref.Get(); s && s != visitor) LiftLabel(*s);
  if (visitor) LiftLabel(*visitor);
}

void Floor::LayoutSouls() {
  struct Item {
    Soul* soul;
    float nominal, x;
    Span figure, label;
  };
  // A floor holds a handful of souls (a slot each and the boss): the list is on the stack, as
  // a level's build lays out every floor once a soul more.
  std::array<Item, kSlotCount + 1> onStack;
  std::vector<Item> onHeap;
  Item* store = onStack.data();
  if (m_souls.size() > onStack.size()) {
    onHeap.resize(m_souls.size());
    store = onHeap.data();
  }
  std::size_t count = 0;
  for (const auto& ref : m_souls) {
    Soul* s = ref.Get();
    if (!s || s->GetSoulType() == SoulType::Player) continue;  // he is placed as he comes
    const int slot = IsBoss(s->GetSoulType()) ? kBossSlot : s->PositionIndex();
    const float x = GetSoulLocalPosition(slot).x;
    store[count++] = {s, x, x, FigureSpan(*s, m_meshScratch), LabelSpan(s->GetStatShow())};
  }
  const std::span<Item> items(store, count);
  const float half = SizeWidth() / 2;
  // Left to right, each soul at its slot or just clear of the one before;
  // then the row moves left as far as the commander's room allows when it
  // runs past the floor's right edge. True when it fits.
  auto pack = [&](bool labelsApart) {
    auto left = [&](const Item& i) {
      return std::max(-i.figure.left, labelsApart ? -i.label.left : 0.0f);
    };
    auto right = [&](const Item& i) {
      return std::max(i.figure.right, labelsApart ? i.label.right : 0.0f);
    };
    float over = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      Item& it = items[i];
      it.x = it.nominal;
      if (i > 0) it.x = std::max(it.x, items[i - 1].x + right(items[i - 1]) + left(it) + kGap);
      over = std::max(over, it.x + it.figure.right - (half - kWallInset));
      if (labelsApart && !it.label.empty)
        over = std::max(over, it.x + it.label.right - (half + kLabelOverhang));
    }
    if (items.empty() || over <= 0) return true;
    const float room = std::max(0.0f, items[0].x - left(items[0]) - (-half + kCommanderRoom));
    const float shift = std::min(over, room);
    for (Item& it : items) it.x -= shift;
    return over <= room;
  };
  if (!pack(true)) pack(false);
  for (const Item& it : items) it.soul->SetLocalPosX(it.x);
  LiftLabels();
}

float Floor::PlayerX(Soul& player, float nominal) {
  Soul* first = GetSoulAt(0);
  if (!first || first == &player) return nominal;
  const Span pf = FigureSpan(player, m_meshScratch), pl = LabelSpan(player.GetStatShow());
  const Span ff = FigureSpan(*first, m_meshScratch), fl = LabelSpan(first->GetStatShow());
  const float firstX = first->LocalPosX();
  const float need =
      std::max(pf.right, pl.right) + std::max(-ff.left, -fl.left) + kGap;
  float x = std::min(firstX - 2 * SizeWidth() / kSlotCount, firstX - need);
  // No further than the wall lets his figure, or the castles' gap his label.
  const float half = SizeWidth() / 2;
  const float lowest =
      std::max(-half + kWallInset - pf.left, pl.empty ? -half : -half - kLabelOverhang - pl.left);
  return std::max(x, lowest);
}

void Floor::LiftLabel(Soul& soul) {
  StatShow* label = soul.GetStatShow();
  if (!label) return;
  label->SetLocalPosY(label->restLocalY);
  const engine::Vec3 base = Node()->Position();
  const Span box = LabelSpan(label);
  if (box.empty) return;
  const float x = label->PosX() - base.x;
  // What it must not cover, in the floor's space: every other figure on the
  // floor (the commander's among them) and every other label but his.
  Soul* visitor = Visitor();
  m_obstacles.clear();
  auto add = [&](Soul* other) {
    if (!other || other == &soul || !other->Node()->ActiveInHierarchy()) return;
    const engine::Vec3 at = other->Position() - base;
    const Span f = FigureSpan(*other, m_meshScratch);
    if (!f.empty) m_obstacles.push_back({at.x + f.left, at.x + f.right, at.y + f.bottom, at.y + f.top, false});
    if (other == visitor) return;  // his label makes way for the others
    if (StatShow* l = other->GetStatShow()) {
      const Span lb = LabelSpan(l);
      const engine::Vec3 lp = l->Position() - base;
      if (!lb.empty)
        m_obstacles.push_back({lp.x + lb.left, lp.x + lb.right, lp.y + lb.bottom, lp.y + lb.top, false});
    }
  };
  for (const auto& ref : m_souls) {
    Soul* other = ref.Get();
    // The commander is listed by his tower's floor wherever he stands.
    if (other && other->GetSoulType() == SoulType::Player && other->Floor() != this) continue;
    if (other != visitor) add(other);
  }
  add(visitor);
  // Over its own figure (a boss's crown) and, where it can be, under the
  // storey's top (the feet of the floor above): its own height when that is
  // free, else the free height nearest to it, just above or below what is in
  // its way.
  const Span own = FigureSpan(soul, m_meshScratch);
  const float lowest = own.empty ? -1e9f : soul.PosY() - base.y + own.top + kGap - box.bottom;
  const float highest = SizeHeight() - kGap - box.top;
  const float rest = std::max(std::min(label->PosY() - base.y, highest), lowest);
  auto clearAt = [&](float y) {
    if (y < lowest - 1e-4f) return false;
    for (const Span& o : m_obstacles)
      if (x + box.right > o.left && o.right > x + box.left && y + box.top > o.bottom &&
          o.top > y + box.bottom)
        return false;
    return true;
  };
  float best = rest;
  bool found = clearAt(rest), inside = found && rest <= highest + 1e-4f;
  auto consider = [&](float y) {
    if (!clearAt(y)) return;
    const bool in = y <= highest + 1e-4f;
    if (!found || (in && !inside) || (in == inside && std::fabs(y - rest) < std::fabs(best - rest)))
      best = y, found = true, inside = in;
  };
  consider(lowest);
  consider(highest);
  for (std::size_t i = 0, n = m_obstacles.size(); i < n; ++i) {
    consider(m_obstacles[i].top + kGap - box.bottom);
    consider(m_obstacles[i].bottom - kGap - box.top);
  }
  if (!found) {  // over everything
    best = rest;
    for (const Span& o : m_obstacles) best = std::max(best, o.top + kGap - box.bottom);
  }
  label->SetPosY(base.y + best);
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
