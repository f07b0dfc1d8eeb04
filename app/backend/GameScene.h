#pragma once
// The game: the battlefield, the HUD and the level's flow, loaded from
// content (scenes/battle.json, hud.json, game.json) into one world.
#include "app/backend/AppServices.h"

namespace engine {
class World;
}

namespace app {

bool BuildGame(engine::World& world, AppServices& services);

}  // namespace app
