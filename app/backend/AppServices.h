#pragma once
// What a scene builder gets from the app besides the world: where content and
// data live, the content library, the drawing device and a way to quit.
#include <string>

#include "app/backend/RunProfile.h"

namespace engine {
class ContentLibrary;
class RenderDevice;
}  // namespace engine

namespace app {

struct AppServices {
  std::string contentDir;
  std::string dataDir;  // empty: the store's default place
  bool headless = false;
  engine::ContentLibrary* content = nullptr;
  // The window's renderer, or the offscreen one in headless runs.
  engine::RenderDevice* device = nullptr;
  // Scene settings from the command line: the level to show (0: the saved
  // one) and the enemy castle the camera starts at (-1: the usual start).
  int level = 0;
  int cameraCastle = -1;
  // How this run differs from the player's game (RunProfile.h: only the bot's direct path).
  RunProfile profile;

  // Ends the run cleanly after the current frame (a bot that is done).
  void RequestQuit() { quitRequested = true; }
  bool quitRequested = false;
};

}  // namespace app
