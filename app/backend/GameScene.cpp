#include "app/backend/GameScene.h"

#include "engine/base/Log.h"
#include "engine/content/ContentLibrary.h"
#include "engine/scene/World.h"
#include "game/level/LevelManager.h"
#include "game/ui/GameScreens.h"
#include "game/ui/UICompleteGame.h"

namespace app {

bool BuildGame(engine::World& world, AppServices& services) {
  if (!services.content) return false;
  for (const char* scene : {"battle", "hud", "game"}) {
    if (!services.content->LoadScene(scene)) {
      engine::Log::Error(std::string("Game: scenes/") + scene + ".json did not load");
      return false;
    }
  }
  if (services.level > 0)
    if (game::LevelManager* levels = game::LevelManager::Instance)
      levels->currentLevel = services.level;
  // A bot opens and ends the levels itself.
  if (services.bot) {
    if (auto* screens = world.Services().Find<game::Screens>())
      if (auto* gs = dynamic_cast<game::GameScreens*>(screens)) gs->startOnLaunch = false;
    if (game::UICompleteGame* complete = game::UICompleteGame::Instance)
      complete->autoContinue = false;
  }
  return true;
}

}  // namespace app
