#pragma once
// The game's command line: every option and subcommand, parsed apart from main() so that a
// fuzz target can reach the parser. Parsing runs the subcommand given (a tool), as CLI11 does;
// the game's own flags are only read.
#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandRegistry.h"
#include "app/backend/Runner.h"

namespace app {

class CommandLine {
 public:
  CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  // What main() returns when the run ends with the parse: help or the version printed, a
  // usage error (one line, code 2), or a tool that ran (its code). nullopt: go on to the game
  // with the options below.
  std::optional<int> Parse(int argc, const char* const* argv);

  CLI::App& Cli() { return m_cli; }

  GlobalOptions opts;
  RunOptions run;
  std::string sceneName = "game";
  int level = 0;

 private:
  // The checks of the game's flags after CLI11's: clicks, and the flags that need each other.
  std::optional<int> CheckRun();

  CLI::App m_cli{"Brawnix - a puzzle-battle game for phones held upright"};
  std::vector<std::string> m_clicks;
};

// One line for a usage error ("brawnix: WHAT (see --help)"), and exit code 2.
int UsageError(const std::string& what);

}  // namespace app
