// brawnix paths: which binary runs, and which content and data folders it uses and why. It
// only looks: nothing is made or written.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/CommandRegistry.h"
#include "app/backend/RunProfile.h"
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
    std::string dataWhy;
    std::filesystem::path data = engine::DataDirectoryPath(opts.dataDir, &dataWhy);
    const bool made = std::filesystem::is_directory(data, ec);
    std::printf("data:    %s (%s%s)\n", data.c_str(), dataWhy.c_str(),
                made ? "" : "; not made yet");
    std::printf("log:     %s (this run's lines; %s.1 and on, the runs before)\n",
                app::LogFilePath(data).c_str(), app::LogFilePath(data).filename().c_str());
    opts.exitCode = 0;
  });
});

}  // namespace
