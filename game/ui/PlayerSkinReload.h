#pragma once
// The one place the HUD reaches the start-screen avatar (PlayerUI, in the
// battle module) to redress it.
namespace engine {
class Behaviour;
}

namespace game {

// Asks the avatar to load the equipped skin: `playerUI`, else the avatar
// the world's CameraWorldUIController films; false when there is none.
bool ReloadPlayerSkin(engine::Behaviour* playerUI);

}  // namespace game
