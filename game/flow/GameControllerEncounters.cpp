// The encounters: what meeting each kind of soul means, as short scripts on
// the controller's routines.
#include <algorithm>

#include "game/battle/Chest.h"
#include "game/battle/Commander.h"
#include "game/battle/Floor.h"
#include "game/battle/Girl.h"
#include "game/battle/Key.h"
#include "game/battle/MapManager.h"
#include "game/battle/Player.h"
#include "game/battle/Trap.h"
#include "game/battle/Weapon.h"
#include "game/flow/GameController.h"
#include "game/rules/PowerRules.h"

namespace game {

using SoulType = SoulData::SoulType;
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

// Maps the soul's type to its routine; the cast makes sure that the object really is of the class
// the type promises, and a mismatch starts nothing. Weapons, shields, keys and traps are claimed
// because the user keeps control during their wait. Duels, chests and girls switch control off
// instead.
void GameController::OnFloor(Player* player, Soul* soul) {
  if (!player || !soul || !m_started) return;
  if (!soul->GetSoulData()) return;
  Ref<Player> p(player);
  switch (soul->GetSoulType()) {
    case SoulType::Commander:
      if (auto* c = dynamic_cast<Commander*>(soul)) StartEncounter(IEDuel(p, c));
      break;
    case SoulType::Boss:
      if (auto* c = dynamic_cast<Commander*>(soul)) StartEncounter(IEDuelWithBoss(p, c));
      break;
    case SoulType::Weapon:
    case SoulType::Shield:
      // The claim is tried only after the cast has succeeded, so a mismatched soul leaves no entry
      // behind.
      if (auto* w = dynamic_cast<Weapon*>(soul); w && Claim(w)) StartEncounter(IETakeWeapon(p, w));
      break;
    case SoulType::Key:
      if (auto* k = dynamic_cast<Key*>(soul); k && Claim(k)) StartEncounter(IETakeKey(p, k));
      break;
    case SoulType::Trap:
      if (auto* t = dynamic_cast<Trap*>(soul); t && Claim(t)) StartEncounter(IETakeTrap(p, t));
      break;
    case SoulType::Chest:
      if (auto* c = dynamic_cast<Chest*>(soul)) StartEncounter(IEGetChest(p, c));
      break;
    case SoulType::Girl:
      if (auto* g = dynamic_cast<Girl*>(soul)) StartEncounter(IESaveGirl(p, g));
      break;
    case SoulType::None:
    case SoulType::Player:
      break;
  }
}

namespace {

Floor* FloorOf(Player* player) { return player ? player->CurrentFloor() : nullptr; }

}  // namespace

// True means that a chest was found and handed to OnFloor, which keeps CheckGameComplete from
// moving on to the next castle.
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

// Both pointers must be set, as they are used unchecked; the duel routines test them right before
// the call.
void GameController::StartDuel(Player* player, Commander* enemy) {
  // Ties go to the enemy: the player must be strictly stronger.
  if (PlayerAttacks(player->Stat(), enemy->Stat()))
    player->Attack(enemy);
  else
    enemy->Attack(player);
}

// Control goes off before the wait, so the user cannot drag the player away in the meantime. Once
// an attack has begun, this routine does not give control back; that is left to a later
// SetControllEnabled call.
engine::Routine GameController::IEDuel(Ref<Player> player, Ref<Commander> commander) {
  m_controllEnabled = false;
  TutorialStop();
  co_await engine::WaitForSeconds(0.1f);
  Player* p = player.Get();
  Commander* c = commander.Get();
  // Either side may have died or been destroyed during the wait, so both are looked up again. A
  // duel that cannot take place must return control here, or the user would be left without input.
  if (!p || !c || p->Dead() || c->Dead()) {
    SetControllEnabled(true);
    co_return;
  }
  StartDuel(p, c);
}

engine::Routine GameController::IEDuelWithBoss(Ref<Player> player, Ref<Commander> boss) {
  m_controllEnabled = false;
  if (Player* p = player.Get()) {
    // The player and the floor change before the pause, so they have 1.5 s before the first blow.
    p->SetBoss(true, true);
    if (Floor* floor = FloorOf(p)) floor->BreakAndNoReset();
  }
  co_await engine::WaitForSeconds(1.5f);
  Player* p = player.Get();
  Commander* b = boss.Get();
  if (!p || !b || p->Dead() || b->Dead()) {
    // Goes through the setter and not the bare field, so that a gameplay screen hidden for the
    // boss also comes back.
    SetControllEnabled(true);
    co_return;
  }
  StartDuel(p, b);
}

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

// Only sends the player off; the rest happens in OnChestReached when the run arrives. The routine
// itself ends a frame later, so EncounterRunning can be false while the player is still on the
// way.
engine::Routine GameController::IEGetChest(Ref<Player> player, Ref<Chest> chest) {
  m_controllEnabled = false;
  Player* p = player.Get();
  Chest* c = chest.Get();
  if (!p || !c) {
    SetControllEnabled(true);
    co_return;
  }
  p->SetAnimation(AnimationType::Run);
  Ref<GameController> self(this);
  p->RunTo(c->LocalPosX(), [self, player, chest] {
    if (GameController* me = self.Get()) me->OnChestReached(player, chest);
  });
  co_await engine::NextFrame{};
}

void GameController::OnChestReached(Ref<Player> player, Ref<Chest> chest) {
  Player* p = player.Get();
  // The run is not part of the routine and may arrive after the level has ended or been reset;
  // then nothing more may happen.
  if (!p || !m_started) return;
  if (Chest* c = chest.Get()) c->Collect();
  Floor* floor = FloorOf(p);
  if (floor)
    if (Chest* next = floor->GetAndCheckNextChest()) {
      OnFloor(p, next);
      return;
    }
  p->SetFoor(floor);
  p->SetAnimation(AnimationType::Idle);
  // Control comes back before the check, so a chain the check starts keeps
  // it until its own end.
  SetControllEnabled(true);
  CheckGameComplete();
}

// Built like IEGetChest, with OnGirlReached as its second half.
engine::Routine GameController::IESaveGirl(Ref<Player> player, Ref<Girl> girl) {
  m_controllEnabled = false;
  Player* p = player.Get();
  Girl* g = girl.Get();
  if (!p || !g) {
    SetControllEnabled(true);
    co_return;
  }
  p->SetAnimation(AnimationType::Run);
  Ref<GameController> self(this);
  p->RunTo(g->LocalPosX(), [self, player, girl] {
    if (GameController* me = self.Get()) me->OnGirlReached(player, girl);
  });
  co_await engine::NextFrame{};
}

void GameController::OnGirlReached(Ref<Player> player, Ref<Girl> girl) {
  Player* p = player.Get();
  if (!p || !m_started) return;
  // A girl who is gone by now is passed over, but the steps below still run, so control is not
  // lost.
  if (Girl* g = girl.Get()) g->SaveGirl();
  Floor* floor = FloorOf(p);
  if (floor)
    if (Girl* next = floor->GetAndCheckNextGirl()) {
      OnFloor(p, next);
      return;
    }
  p->SetFoor(floor);
  p->SetAnimation(AnimationType::Win);
  // Control comes back before the check, so a chain the check starts keeps
  // it until its own end.
  SetControllEnabled(true);
  // Checked only when the floor has no further girl, so a chain of rescues is judged once, at its
  // end.
  CheckGameComplete();
}

}  // namespace game
