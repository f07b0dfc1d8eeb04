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
#include "app/backend/RunProfile.h"
#include "app/backend/Runner.h"
#include "app/backend/Scenes.h"
#include "engine/scene/World.h"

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
  // The player's progress: one store file in the data folder, opened once.
  std::string busy;
  if (!app::OpenRunServices(opts, run.profile, busy)) {
    std::fprintf(stderr, "brawnix: %s\n", busy.c_str());
    return 1;
  }
  const int level = line.level;
  app::SceneBuilder built = app::FindScene(line.sceneName);  // known: the command line checked it
  app::SceneBuilder scene = [built, level](engine::World& world, app::AppServices& services) {
    services.level = level;
    return built(world, services);
  };
#ifdef __EMSCRIPTEN__
  // The page's loop takes over; what main made here stays for the page's life.
  return app::RunWeb(opts, scene, run);
#else
  int rc = opts.headless ? app::RunHeadless(opts, scene, run) : app::RunWindow(opts, scene, run);
  app::CloseRunServices();  // a clean shutdown: the session's progress becomes the newest backup
  return rc;
#endif
}
