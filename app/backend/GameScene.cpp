#include "app/backend/GameScene.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/backend/BattleScene.h"
#include "engine/base/Log.h"
#include "engine/content/ContentLibrary.h"
#include "engine/scene/World.h"
#include "game/level/LevelManager.h"
#include "game/ui/GameScreens.h"
#include "game/ui/UICompleteGame.h"

namespace app {

namespace {

// Without it the game cannot be started.
constexpr const char* kStartScreen = "screens/20_start";

// After the battlefield: the HUD and the flow, then every screen of scenes/screens/ in name
// order (each screen is its own file, on its own canvas). Whatever is named *.json there is
// loaded, so that one that is no file fails with its name rather than go missing; the start
// screen is always asked for.
std::vector<std::string> GameScenes(const std::string& contentDir) {
  std::vector<std::string> scenes = {"hud", "game"};
  std::vector<std::string> screens = {kStartScreen};
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(contentDir + "/scenes/screens", ec)) {
    std::string name = "screens/" + e.path().stem().string();
    if (e.path().extension() == ".json" && name != kStartScreen) screens.push_back(name);
  }
  std::sort(screens.begin(), screens.end());
  scenes.insert(scenes.end(), screens.begin(), screens.end());
  return scenes;
}

}  // namespace

bool BuildGame(engine::World& world, AppServices& services) {
  if (!services.content) return false;
  // The battlefield with its sound manager and the start screen's avatar.
  if (!LoadBattlefield(world, services)) {
    engine::Log::Error("Game: scenes/battle.json did not load");
    return false;
  }
  if (!services.content->Instantiate("NotificationController"))
    engine::Log::Warning("Game: no NotificationController template");
  for (const std::string& scene : GameScenes(services.contentDir)) {
    if (!services.content->LoadScene(scene)) {
      engine::Log::Error("Game: scenes/" + scene + ".json did not load");
      return false;
    }
  }
  if (services.level > 0)
    if (game::LevelManager* levels = game::LevelManager::Instance)
      levels->currentLevel = services.level;
  // The bot's direct path opens and ends the levels itself (RunProfile.h).
  if (services.profile.botOpensLevels) {
    if (auto* screens = world.Services().Find<game::Screens>())
      if (auto* gs = dynamic_cast<game::GameScreens*>(screens)) {
        gs->startOnLaunch = false;
      }
    if (game::UICompleteGame* complete = game::UICompleteGame::Instance)
      complete->openPanel = false;
  }
  return true;
}

}  // namespace app
