/*
 * Looks the parent command up first and creates it only when that throws, so registration order
 * does not matter.
 */
#include "app/commands/LevelsCommand.h"

namespace app {

CLI::App& LevelsSubcommand(CLI::App& cli) {
  try {
    return *cli.get_subcommand("levels");
  } catch (const CLI::OptionNotFound&) {
    CLI::App* levels = cli.add_subcommand("levels", "Level file tools");
    levels->require_subcommand(1);
    return *levels;
  }
}

}  // namespace app
