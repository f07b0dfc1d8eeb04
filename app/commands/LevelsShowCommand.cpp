// brawnix levels show FILE: a level file expanded into full form, as JSON.
#include <cstdio>
#include <string>

#include "app/CommandRegistry.h"
#include "app/commands/LevelsCommand.h"
#include "game/level/LevelFile.h"

namespace {

app::CommandRegistrar reg([](CLI::App& cli, app::GlobalOptions& opts) {
  CLI::App* show = app::LevelsSubcommand(cli).add_subcommand(
      "show", "Print a level file after expansion: full form (floors and souls) as JSON");
  // On the heap and shared with the callback, because the parser fills it in after this function
  // has returned.
  auto file = std::make_shared<std::string>();
  show->add_option("FILE", *file, "The level file")->required();
  show->callback([file, &opts] {
    opts.commandRan = true;
    game::LevelParseResult parsed = game::LoadLevelFile(*file, *file);
    // The error goes to stderr and nothing is printed to stdout, so a program reading the output
    // never gets a partial level.
    if (!parsed.Ok()) {
      std::fprintf(stderr, "%s\n", parsed.error.c_str());
      opts.exitCode = 1;
      return;
    }
    // The whole text is built before printing starts.
    std::string text = game::LevelToJson(parsed.level, true);
    std::fprintf(stdout, "%s\n", text.c_str());
    opts.exitCode = 0;
  });
});

}  // namespace
