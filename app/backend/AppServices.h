#pragma once
// What a scene builder gets from the app besides the world: where content and
// data live, the content library, the drawing device and a way to quit.
#include <string>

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
  // A bot drives the game: the levels do not start or continue on their own.
  bool bot = false;

  // Ends the run cleanly after the current frame (a bot that is done).
  void RequestQuit() { quitRequested = true; }
  bool quitRequested = false;
};

}  // namespace app
