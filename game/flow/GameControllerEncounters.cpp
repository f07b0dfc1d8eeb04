// The encounters: what meeting each kind of soul means, each one routine on
// the controller that reads as its script. The rules table (game/rules) says
// which encounter a soul is; the souls do their own reactions (the blow, the
// collect, the power arithmetic) and raise the events the scripts wait for.
//
// The duel, from the drop to the blow:
//   1. control is held (a ControlHold in the routine) and the tutorial stops;
//   2. 0.1 s (1.5 s for a boss, while the player grows and his floor opens);
//   3. the stronger side attacks: the player only with strictly more power;
//   4. the attacker's animation lands its hits and ends in AttackComplete,
//      which deals the blow and runs the quest check;
//   5. the routine wakes on that AttackDone and control comes back.
#include <algorithm>

#include "game/battle/field/Floor.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Chest.h"
#include "game/battle/souls/Commander.h"
#include "game/battle/souls/Girl.h"
#include "game/battle/souls/Key.h"
#include "game/battle/souls/Player.h"
#include "game/battle/souls/Trap.h"
#include "game/battle/souls/Weapon.h"
#include "game/flow/GameController.h"
#include "game/rules/PowerRules.h"
#include "game/rules/SoulRules.h"

namespace game {

using engine::Ref;

void GameController::StartEncounter(engine::Routine routine) {
  // Finished handles are dropped here, so the list does not grow over a long level.
  std::erase_if(m_encounters, [](const engine::RoutineHandle& h) { return !h.IsRunning(); });
  engine::RoutineHandle h = StartRoutine(std::move(routine));
  // A routine can be over as soon as it is started, as when IEGetChest finds no player; its handle
  // is not worth keeping.
  if (h.IsRunning()) m_encounters.push_back(h);
}

// False when the soul is already claimed. If a weapon is dropped on twice before its routine
// resumes, the first call adds it and the second is refused, so OnFloor starts only one pickup.
bool GameController::Claim(Soul* soul) {
  std::erase_if(m_claimed, [](const Ref<Soul>& r) { return !r; });
  for (const auto& r : m_claimed)
    if (r.Get() == soul) return false;
  m_claimed.emplace_back(soul);
  return true;
}

// Accepts null, which callers pass when the soul vanished during their wait; then only the expired
// entries are removed.
void GameController::Release(Soul* soul) {
  std::erase_if(m_claimed, [soul](const Ref<Soul>& r) { return !r || r.Get() == soul; });
}

void GameController::OnFloor(Player* player, Soul* soul) {
  if (!player || !m_started) return;
  ++m_drops;  // every drop the floor took, whatever it meets
  if (!soul) return;
  if (!soul->GetSoulData()) return;
  Ref<Player> p(player);
  switch (EncounterOf(soul->GetSoulType())) {
    case Encounter::Duel:
      if (auto* c = dynamic_cast<Commander*>(soul)) StartEncounter(IEDuel(p, c));
      break;
    case Encounter::BossDuel:
      if (auto* c = dynamic_cast<Commander*>(soul)) StartEncounter(IEDuelWithBoss(p, c));
      break;
    case Encounter::Item:
      if (auto* w = dynamic_cast<Weapon*>(soul); w && Claim(w)) StartEncounter(IETakeWeapon(p, w));
      break;
    case Encounter::Key:
      if (auto* k = dynamic_cast<Key*>(soul); k && Claim(k)) StartEncounter(IETakeKey(p, k));
      break;
    case Encounter::Trap:
      if (auto* t = dynamic_cast<Trap*>(soul); t && Claim(t)) StartEncounter(IETakeTrap(p, t));
      break;
    case Encounter::Pickup:
      if (auto* c = dynamic_cast<Chest*>(soul))
        StartEncounter(IEGetChest(p, c));
      else if (auto* g = dynamic_cast<Girl*>(soul))
        StartEncounter(IESaveGirl(p, g));
      break;
    case Encounter::Nothing:
      break;
  }
}

namespace {

Floor* FloorOf(Player* player) { return player ? player->CurrentFloor() : nullptr; }

}  // namespace

// ---- the duels

engine::Routine GameController::IEDuel(Ref<Player> player, Ref<Commander> commander) {
  ControlHold hold(*this);
  TutorialStop();
  co_await engine::WaitForSeconds(0.1f);
  co_await engine::RunChild(IEFight(player, commander, std::move(hold)));
}

engine::Routine GameController::IEDuelWithBoss(Ref<Player> player, Ref<Commander> boss) {
  ControlHold hold(*this);
  if (Player* p = player.Get()) {
    p->SetBoss(true, true);  // the giant: grows over a second
    if (Floor* floor = FloorOf(p)) floor->BreakAndNoReset();
  }
  co_await engine::WaitForSeconds(1.5f);
  co_await engine::RunChild(IEFight(player, boss, std::move(hold)));
}

engine::Routine GameController::IEFight(Ref<Player> player, Ref<Commander> enemy,
                                        ControlHold hold) {
  Player* p = player.Get();
  Commander* e = enemy.Get();
  if (!p || !e || p->Dead() || e->Dead()) co_return;
  // Ties go to the enemy: the player must be strictly stronger.
  const bool playerStrikes = PlayerAttacks(p->Stat(), e->Stat());
  Commander* attacker = playerStrikes ? static_cast<Commander*>(p) : e;
  Commander* victim = playerStrikes ? e : static_cast<Commander*>(p);
  attacker->Attack(victim);
  // The blow and its quest check are the souls' own (AttackComplete); the
  // wait ends with nothing if the attacker is gone first.
  co_await attacker->AttackDone().Next();
  hold.Release();  // control back (on the early paths, the hold's end gives it)
}

// ---- weapons, shields, keys and traps: no control taken

engine::Routine GameController::IETakeWeapon(Ref<Player> player, Ref<Weapon> weapon) {
  co_await engine::NextFrame{};
  Player* p = player.Get();
  Weapon* w = weapon.Get();
  // Released before the checks, so that no early exit leaves the weapon claimed.
  Release(w);
  if (!p || !w || w->Dead() || p->Dead()) co_return;
  p->CollectWeapon(w);
  w->Collect();
}

// Hands nothing to the player: the pickup consists of the key's own Collect, and the player only
// has to exist still.
engine::Routine GameController::IETakeKey(Ref<Player> player, Ref<Key> key) {
  co_await engine::NextFrame{};
  Key* k = key.Get();
  Release(k);
  if (!player || !k || k->Dead()) co_return;
  k->Collect();
}

// The claim is held for the full 0.1 s, which can span several frames, and a second drop on the
// trap in that time is refused.
engine::Routine GameController::IETakeTrap(Ref<Player> player, Ref<Trap> trap) {
  co_await engine::WaitForSeconds(0.1f);
  Player* p = player.Get();
  Trap* t = trap.Get();
  Release(t);
  if (!p || !t || t->Dead() || p->Dead()) co_return;
  p->CollectTrap(t);
  t->Collect();
}

// ---- chests and girls: one pickup routine

struct GameController::Pickup {
  // The next one of the kind: the first living soul of the player's floor.
  Soul* (*nextOn)(const Floor& floor);
  // The soul's own reaction to being reached.
  void (*take)(Soul& soul);
  // The player's pose once the chain along the floor is over.
  AnimationType pose;
};

const GameController::Pickup GameController::kChest{
    [](const Floor& f) -> Soul* { return f.GetAndCheckNextChest(); },
    [](Soul& s) { static_cast<Chest&>(s).Collect(); }, AnimationType::Idle};

const GameController::Pickup GameController::kGirl{
    [](const Floor& f) -> Soul* { return f.GetAndCheckNextGirl(); },
    [](Soul& s) { static_cast<Girl&>(s).SaveGirl(); }, AnimationType::Win};

engine::Routine GameController::IEGetChest(Ref<Player> player, Ref<Chest> chest) {
  return IEPickUp(player, Ref<Soul>(chest), kChest);
}

engine::Routine GameController::IESaveGirl(Ref<Player> player, Ref<Girl> girl) {
  return IEPickUp(player, Ref<Soul>(girl), kGirl);
}

engine::Routine GameController::IEPickUp(Ref<Player> player, Ref<Soul> soul, Pickup kind) {
  ControlHold hold(*this);
  if (!player || !soul) co_return;
  Floor* floor = nullptr;
  // Along the floor while the next soul there is one of the kind.
  for (Ref<Soul> next = soul; next;) {
    Player* p = player.Get();
    p->SetAnimation(AnimationType::Run);
    float x = next->LocalPosX();
    if (!p->HasReached(x)) {
      p->RunTo(x, nullptr);
      if (!co_await p->Arrived().Next()) co_return;  // the player is gone
    }
    p = player.Get();
    if (!p || !m_started) co_return;
    if (Soul* s = next.Get()) kind.take(*s);
    floor = FloorOf(p);
    next = floor ? kind.nextOn(*floor) : nullptr;
  }
  Player* p = player.Get();
  p->SetFoor(floor);
  p->SetAnimation(kind.pose);
  // Control comes back before the check, so a chain the check starts keeps
  // it until its own end.
  hold.Release();
  CheckGameComplete();
}

// ---- what comes next on the player's floor, asked by the quest check

bool GameController::CheckChestNext() {
  MapManager* map = MapManager::Instance;
  Player* player = map ? map->GetPlayer() : nullptr;
  Floor* floor = FloorOf(player);
  Chest* chest = floor ? floor->GetAndCheckNextChest() : nullptr;
  if (!chest) return false;
  OnFloor(player, chest);
  return true;
}

bool GameController::CheckGirlNext() {
  MapManager* map = MapManager::Instance;
  Player* player = map ? map->GetPlayer() : nullptr;
  Floor* floor = FloorOf(player);
  Girl* girl = floor ? floor->GetAndCheckNextGirl() : nullptr;
  if (!girl) return false;
  OnFloor(player, girl);
  return true;
}

}  // namespace game
