#include "game/ui/PlayerSkinReload.h"

#include "game/battle/souls/PlayerUI.h"

namespace game {

bool ReloadPlayerSkin(engine::Behaviour* playerUI) {
  if (auto* avatar = dynamic_cast<PlayerUI*>(playerUI)) {
    avatar->LoadSkin();
    return true;
  }
  return false;
}

}  // namespace game
