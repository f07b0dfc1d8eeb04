#include "game/ui/PlayerSkinReload.h"

#include "game/battle/souls/PlayerUI.h"

namespace game {

bool ReloadPlayerSkin(engine::Behaviour* playerUI) {
  auto* avatar = dynamic_cast<PlayerUI*>(playerUI);
  // The avatar lives in the battlefield's scene file, which the HUD's cannot name.
  if (!avatar)
    if (CameraWorldUIController* controller = CameraWorldUIController::Instance)
      avatar = controller->player.Get();
  if (avatar) {
    avatar->LoadSkin();
    return true;
  }
  return false;
}

}  // namespace game
