#pragma once
// One scene serves the player's game, the bot and the tools: every path (the window, the
// headless mode, `brawnix screenshot`, `brawnix autoplay --screens`, the play benchmark) builds
// its world through the same Session and scene builder, with the same services. This is the
// one place a run may differ from the player's game, and only the bot's direct path does.
#include <filesystem>
#include <string>

#include "game/services/AdsOptions.h"

namespace app {

struct GlobalOptions;

struct RunProfile {
  // The bot opens each level itself and checks it against the solver: the game neither starts
  // a level on launch nor opens the level-complete screen after one.
  bool botOpensLevels = false;
  // The player's store in the data folder; false: a store in memory, so a bot that jumps from
  // level to level never writes over the player's progress.
  bool savedStore = true;
  // Without --ads: no ads at all, instead of the settings' fill rate. The direct path meets no
  // screen that shows one, and a banner would only lie over the board.
  bool noAdsUnlessAsked = false;

  static RunProfile Player() { return {}; }
  static RunProfile DirectBot() { return {true, false, true}; }
};

// The ad network's behaviour (--ads, or off for the bot's direct path unless asked) and where its
// records go (--data-dir): the session puts these in its world's services.
game::AdsOptions RunAdsOptions(const GlobalOptions& opts, const RunProfile& profile);

// Opens the store a run keeps process-wide before its world is built. False, with the reason,
// when the store cannot be opened (the game is already running with that data folder).
bool OpenRunServices(const GlobalOptions& opts, const RunProfile& profile, std::string& error);
// Closes the store opened by OpenRunServices, and the log file.
void CloseRunServices();

// The run's log file in the data folder: a run that opens the player's store (not the bot's
// direct path, whose store is in memory) writes every log line there, and the last runs' files
// are kept beside it (engine::Log::OpenFile). Not on the web.
std::filesystem::path LogFilePath(const std::filesystem::path& dataDir);

}  // namespace app
