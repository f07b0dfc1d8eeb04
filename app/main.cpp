// brawnix: the game, its headless mode and the level tools in one binary.
//   brawnix               the game in a window
//   brawnix --headless    the same loop without window or sound
//   brawnix <tool> ...    see --help
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "app/CliChecks.h"
#include "app/CommandLine.h"
#include "app/backend/Runner.h"
#include "app/backend/Scenes.h"
#include "engine/scene/World.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/PrefsStore.h"
#include "game/services/AdsOptions.h"
#include "game/services/AnalyticsService.h"

int main(int argc, char** argv) {
  app::CommandLine line;
  if (std::optional<int> done = line.Parse(argc, argv)) return *done;
  app::GlobalOptions& opts = line.opts;
  app::RunOptions& run = line.run;
  if (!run.screenshot.empty()) {
    if (std::string why = app::WritableProblem(run.screenshot); !why.empty()) {
      std::fprintf(stderr, "brawnix: cannot write %s: %s\n", run.screenshot.c_str(), why.c_str());
      return 1;
    }
  }
  std::string why;
  std::string content = app::ResolveContentDir(opts, &why);
  std::error_code ec;
  if (!std::filesystem::is_directory(content, ec)) {
    std::fprintf(stderr, "brawnix: no content folder at %s (%s); give one with --content DIR\n",
                 content.c_str(), why.c_str());
    return 1;
  }

  app::ApplySeed(opts);
  const std::string& ads = opts.ads;
  game::SetAdsOptions({ads.empty() ? game::AdsBehaviour{} : *game::ParseAdsBehaviour(ads),
                       engine::DataDirectory(opts.dataDir).string()});
  // The player's progress: one store file in the data folder, opened once.
  std::string busy;
  auto prefs = engine::PrefsStore::Open(engine::DataDirectory(opts.dataDir) / "prefs.db", busy);
  if (!prefs) {
    std::fprintf(stderr, "brawnix: %s\n", busy.c_str());
    return 1;
  }
  engine::SetPrefs(std::move(prefs));
  const std::string& sceneName = line.sceneName;
  const int level = line.level;
  app::SceneBuilder built = app::FindScene(sceneName);  // known: the command line checked it
  // Our own analytics service: events into the data folder, remote values from a file.
  game::AnalyticsService analytics(game::AnalyticsService::InDataFolder(
      engine::DataDirectory(opts.dataDir), line.remoteConfig,
      game::ParseFetchForce(line.remoteConfigStatus).value_or(game::FetchForce::Ok)));
  app::SceneBuilder scene = [built, level, &analytics](engine::World& world,
                                                       app::AppServices& services) {
    services.level = level;
    world.Services().Set<game::AnalyticsService>(analytics);
    return built(world, services);
  };
  int rc = opts.headless ? app::RunHeadless(opts, scene, run) : app::RunWindow(opts, scene, run);
  // A clean shutdown: the session's progress becomes the newest backup.
  engine::Prefs().Backup();
  return rc;
}
