#include "game/ui/PlayerSkinReload.h"

#include "engine/scene/Behaviour.h"

// The avatar lands in the battle module separately; until it does the HUD
// builds without it and the reload only logs.
#if __has_include("game/battle/PlayerUI.h")
#include "game/battle/PlayerUI.h"
#define BRAWNIX_HAVE_PLAYER_UI 1
#endif

namespace game {

bool ReloadPlayerSkin(engine::Behaviour* playerUI) {
#ifdef BRAWNIX_HAVE_PLAYER_UI
  if (auto* avatar = dynamic_cast<PlayerUI*>(playerUI)) {
    avatar->LoadSkin();
    return true;
  }
#else
  (void)playerUI;
#endif
  return false;
}

}  // namespace game
