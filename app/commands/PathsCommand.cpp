// brawnix paths: which binary runs, and which content and data folders it uses and why.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/CommandRegistry.h"
#include "engine/store/DataDirectory.h"

namespace {

app::CommandRegistrar reg([](CLI::App& cli, app::GlobalOptions& opts) {
  CLI::App* paths =
      cli.add_subcommand("paths", "Print the content and data folders in use, and why");
  paths->callback([&opts] {
    opts.commandRan = true;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
    std::string why;
    std::string content = app::ResolveContentDir(opts, &why);
    std::printf("binary:  %s\n", exe.c_str());
    std::printf("content: %s (%s)\n", content.c_str(), why.c_str());
    // Only looks: the game makes the folder when it first saves.
    std::filesystem::path data = engine::DataDirectoryPath(opts.dataDir);
    std::printf("data:    %s%s\n", data.c_str(),
                std::filesystem::is_directory(data, ec) ? "" : " (not made yet)");
    opts.exitCode = 0;
  });
});

}  // namespace
