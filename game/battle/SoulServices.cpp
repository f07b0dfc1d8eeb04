#include "game/battle/SoulServices.h"

#include "game/battle/Floor.h"
#include "game/battle/GameFlowPort.h"
#include "game/battle/MapManager.h"
#include "game/battle/Player.h"
#include "game/services/SoundManager.h"

namespace game {

namespace {

// The battlefield as it stands: the map's castles and player, the world's
// flow, the sound manager's vibration.
class BattleSouls : public SoulServices {
 public:
  void CheckGameComplete() override {
    if (MapManager* map = MapManager::Instance)
      GameFlowPort::Of(map->GetWorld()).CheckGameComplete();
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

BattleSouls g_default;
SoulServices* g_installed = nullptr;

}  // namespace

SoulServices& Souls() { return g_installed ? *g_installed : g_default; }

SoulServices* SetSoulServices(SoulServices* services) {
  SoulServices* old = g_installed;
  g_installed = services;
  return old;
}

}  // namespace game
