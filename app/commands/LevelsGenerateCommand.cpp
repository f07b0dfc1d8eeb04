// brawnix levels generate --level N [--count K] [--templates M,W,T,S]: new levels from the
// generator, one full-form JSON object per line, each one the solver decides (a level the
// search gives up on is drawn again). --seed makes a run repeatable.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CliChecks.h"
#include "app/CommandRegistry.h"
#include "app/commands/LevelsCommand.h"
#include "engine/base/Log.h"
#include "game/generator/LevelGenerator.h"
#include "game/level/LevelFile.h"

namespace {

struct GenerateOptions {
  int level = 1;
  int count = 1;
  std::vector<int> templates;
};

app::CommandRegistrar reg([](CLI::App& cli, app::GlobalOptions& opts) {
  CLI::App* gen = app::LevelsSubcommand(cli).add_subcommand(
      "generate", "Print new levels from the level generator, one JSON object per line");
  auto o = std::make_shared<GenerateOptions>();
  gen->add_option("--level", o->level, "Level number the levels are made for")
      ->required()
      ->check(app::WholeNumber(1, 100000));
  gen->add_option("--count", o->count, "How many levels")->check(app::WholeNumber(1, 100000));
  gen->add_option("--templates", o->templates,
                  "Template counts the ids are drawn from: monsters,weapons,traps,shields")
      ->delimiter(',')
      ->expected(4)
      ->check(app::WholeNumber(1, 1000));
  gen->callback([o, &opts] {
    opts.commandRan = true;
    app::ApplySeed(opts);
    game::TemplateCounts counts;  // the least the generator needs, unless --templates says
    if (o->templates.size() == 4) {
      // Weapon and shield ids are drawn from 1 up, so those need two templates.
      if (o->templates[1] < 2 || o->templates[3] < 2) {
        std::fprintf(stderr,
                     "levels generate: --templates needs at least 2 weapons and 2 shields\n");
        opts.exitCode = 2;
        return;
      }
      counts = {o->templates[0], o->templates[1], o->templates[2], o->templates[3]};
    }
    // The generator's own lines reach the terminal only with the global --verbose.
    game::LevelGenerator generator(counts);
    const bool verbose = engine::Log::TerminalLevel() == engine::LogLevel::Info;
    int rerolled = 0, undecided = 0;
    for (int i = 0; i < o->count; ++i) {
      int rerolls = 0;
      bool decided = true;
      std::string line =
          game::LevelToJson(generator.GenerateDecided(o->level, &rerolls, &decided));
      std::fprintf(stdout, "%s\n", line.c_str());
      if (rerolls > 0) ++rerolled;
      if (!decided) ++undecided;
      if (verbose && rerolls > 0)
        std::fprintf(stderr, "levels generate: level %d of %d drawn %d more time(s)%s\n", i + 1,
                     o->count, rerolls, decided ? "" : ", still undecided");
    }
    if (undecided > 0)
      std::fprintf(stderr,
                   "levels generate: %d of %d level(s) still undecided by the solver after %d "
                   "draws\n",
                   undecided, o->count, game::LevelGenerator::kMaxUndecidedRerolls + 1);
    else if (rerolled > 0 && verbose)
      std::fprintf(stderr, "levels generate: %d of %d level(s) drawn again\n", rerolled,
                   o->count);
    opts.exitCode = 0;
  });
});

}  // namespace
