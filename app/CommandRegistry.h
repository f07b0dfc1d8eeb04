#pragma once
// Subcommands register themselves from their own files, so main() never
// changes when a tool is added:
//
//   static app::CommandRegistrar reg([](CLI::App& cli, app::GlobalOptions& opts) {
//     auto* sub = cli.add_subcommand("levels", "...");
//     ...
//   });
//
// A subcommand's callback runs after parsing; it sets opts.exitCode.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct GlobalOptions {
  std::string dataDir;                    // --data-dir, empty: the XDG default
  std::string contentDir;                 // --content, empty: found beside the binary
  std::optional<std::uint64_t> seed;      // --seed
  bool headless = false;                  // --headless
  std::string ads;                        // --ads, empty: the settings' fill rate
  std::string remoteConfig;               // --remote-config, empty: the data folder's file
  std::string remoteConfigStatus = "ok";  // --remote-config-status
  int exitCode = 0;                       // set by the subcommand that ran
  bool commandRan = false;                // a subcommand handled the run
};

using CommandAdder = std::function<void(CLI::App&, GlobalOptions&)>;

std::vector<CommandAdder>& Commands();

struct CommandRegistrar {
  explicit CommandRegistrar(CommandAdder add) { Commands().push_back(std::move(add)); }
};

// Applies --seed to every random source (the engine's and the framework's).
void ApplySeed(const GlobalOptions& opts);
// The content folder, the first of: --content; $BRAWNIX_CONTENT_DIR; ../share/brawnix
// beside the binary when it is there (an installed game); the source tree's content/ when
// the binary lies in its build tree. Otherwise ../share/brawnix all the same, which is
// missing: callers then say there is no content. `why`, when given, gets where it came from
// ("--content", "$BRAWNIX_CONTENT_DIR", "installed", "source tree" or "missing").
std::string ResolveContentDir(const GlobalOptions& opts, std::string* why = nullptr);

}  // namespace app
