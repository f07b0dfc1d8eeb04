#pragma once
// What souls reach beyond their own floor: the quest check (the map's signal), the enemy
// castles' floors and the player's commander (the map), and the vibration (the sound manager, which
// knows whether vibration is switched on). The default asks the battlefield of the soul's world
// as it stands (the map, the sound manager) and does nothing where one is missing, so
// souls work in tests and tools without a game around them; a test puts a recording one in its
// world's services.
#include <vector>

#include "engine/audio/Haptics.h"

namespace engine {
class World;
}

namespace game {

class SoulFloor;

class SoulServices {
 public:
  virtual ~SoulServices() = default;

  // The one in `world`'s services, or the default.
  static SoulServices& Of(engine::World& world);

  // Something the quest counts changed (a collect, a death, a drop): the map's questChanged,
  // which the flow's quest check hears.
  virtual void CheckGameComplete() {}
  // MapManager.GetFloors over the enemy castles: castles in order, each castle's floors in
  // order. Appends to `floors`, which the caller has emptied.
  virtual void GetEnemyFloors(std::vector<SoulFloor*>& /*floors*/) {}
  // The map's player takes the shop weapon at `index` (Player.SetIteamWeaponDataAt).
  virtual void SetIteamWeaponDataAt(int /*index*/) {}
  // SoundManager.OnHaptic.
  virtual void OnHaptic(engine::HapticPattern /*type*/) {}
};

}  // namespace game
