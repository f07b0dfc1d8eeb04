// The souls' services as the battlefield gives them by default: in the field's room, since it
// asks the map.
#include "engine/scene/World.h"
#include "game/battle/field/Floor.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Player.h"
#include "game/battle/souls/SoulServices.h"
#include "game/services/SoundManager.h"

namespace game {

namespace {

// The battlefield as it stands in the world whose soul asks (the current one): the map's
// castles, signals and player, the sound manager's vibration. Holds nothing.
class BattleSouls : public SoulServices {
 public:
  void CheckGameComplete() override {
    if (MapManager* map = MapManager::Instance) map->questChanged.Emit();
  }
  void GetEnemyFloors(std::vector<SoulFloor*>& floors) override {
    if (MapManager* map = MapManager::Instance)
      for (Floor* f : map->GetFloorsCompetitor()) floors.push_back(f);
  }
  void SetIteamWeaponDataAt(int index) override {
    if (MapManager* map = MapManager::Instance)
      if (Player* player = map->GetPlayer()) player->SetIteamWeaponDataAt(index);
  }
  void OnHaptic(engine::HapticPattern type) override {
    // The haptic types and the device's patterns share their order.
    if (SoundManager* sm = SoundManager::Instance)
      sm->OnHaptic(static_cast<SoundManager::HapticType>(static_cast<int>(type)));
  }
};

}  // namespace

SoulServices& SoulServices::Of(engine::World& world) {
  static BattleSouls battlefield;
  return world.Services().FindOr<SoulServices>(battlefield);
}

}  // namespace game
