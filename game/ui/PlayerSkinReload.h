#pragma once
// The one place the HUD reaches the start-screen avatar (PlayerUI, in the
// battle module) to redress it.
namespace engine {
class Behaviour;
}

namespace game {

// Asks the avatar to load the equipped skin; false when `playerUI` is none
// or not the avatar.
bool ReloadPlayerSkin(engine::Behaviour* playerUI);

}  // namespace game
