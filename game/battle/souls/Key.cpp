/*
 * Spends a key on the first locked floor listed: Collect sends it flying there, and Land unlocks
 * the door and recycles the key. m_dead is set on collecting, not on landing, so the quest check
 * already finds it set.
 */
#include "game/battle/souls/Key.h"

#include "engine/scene/NodeTweens.h"
#include "game/battle/souls/SoulServices.h"

namespace game {

BX_REGISTER(Key, Soul);

namespace {
// Reused by every key: collecting one must not allocate once warm.
std::vector<SoulFloor*>& FloorScratch() {
  static std::vector<SoulFloor*> floors;
  return floors;
}
}  // namespace

void Key::Collect() {
  std::vector<SoulFloor*>& floors = FloorScratch();
  floors.clear();
  SoulServices::Of(GetWorld()).GetEnemyFloors(floors);
  SoulFloor* locked = nullptr;
  for (SoulFloor* floor : floors)
    if (floor && floor->isDoorLocked()) {
      locked = floor;
      break;
    }
  // Emptied right after the search: the list is static and would otherwise keep floor pointers
  // past their level.
  floors.clear();
  if (locked) {
    engine::Ref<Key> self(this);
    engine::Ref<SoulFloor> target(locked);
    engine::NodeTweens::Kill(Node());
    engine::NodeTweens::MoveTo(Node(), locked->Position(), kFlySeconds).OnComplete([self, target] {
      if (Key* key = self.Get()) key->Land(target.Get());
    });
  }
  m_dead = true;
  SoulServices::Of(GetWorld()).CheckGameComplete();
}

void Key::Land(SoulFloor* lockedFloor) {
  if (lockedFloor) lockedFloor->SetIsDoorLocked(false);
  OnDead();
  RecycleUsed();
}

}  // namespace game
