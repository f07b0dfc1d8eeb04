// brawnix: the game, its headless mode and the level tools in one binary.
#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv) {
  CLI::App app{"Brawnix - a puzzle-battle game for phones held upright"};
  app.set_version_flag("--version", std::string("brawnix ") + BRAWNIX_VERSION);
  CLI11_PARSE(app, argc, argv);
  std::printf("brawnix %s: the game window is not built yet; see --help.\n", BRAWNIX_VERSION);
  return 0;
}
