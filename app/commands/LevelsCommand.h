#pragma once
// The `levels` parent subcommand shared by the level tools (show, generate,
// check): each tool's file attaches its own subcommand to it.
#include <CLI/CLI.hpp>

namespace app {

// The existing "levels" subcommand of cli, or a new one.
CLI::App& LevelsSubcommand(CLI::App& cli);

}  // namespace app
