/*
 * Collects subcommand adders in one shared list, and turns the global options into random seeds
 * and a content folder. The folder search stops at the first source that fits; a path from the
 * option or the environment is taken without checking that it exists.
 */
#include "app/CommandRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/base/Random.h"
#include "game/framework/Vorn.h"

namespace app {

std::vector<CommandAdder>& Commands() {
  // Built on first use, so static registrars in other files can add to it whatever order those
  // files initialise in.
  static std::vector<CommandAdder> commands;
  return commands;
}

void ApplySeed(const GlobalOptions& opts) {
  if (!opts.seed) return;
  engine::Random::Seed(*opts.seed);
  // The XOR gives this generator a different seed from the engine's, while one --seed still
  // repeats both.
  Vorn::Vorn::SeedShuffles(*opts.seed ^ 0x9e3779b97f4a7c15ull);
}

namespace {

// True when `path` is `dir` or lies below it.
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& dir) {
  // Compares whole path components, so /a/build2 is not inside /a/build.
  auto [d, p] = std::mismatch(dir.begin(), dir.end(), path.begin(), path.end());
  return d == dir.end();
}

}  // namespace

std::string ResolveContentDir(const GlobalOptions& opts, std::string* why) {
  namespace fs = std::filesystem;
  auto from = [why](const char* source, std::string dir) {
    if (why) *why = source;
    return dir;
  };
  if (!opts.contentDir.empty()) return from("--content", opts.contentDir);
  if (const char* env = std::getenv("BRAWNIX_CONTENT_DIR"); env && *env)
    return from("$BRAWNIX_CONTENT_DIR", env);
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  fs::path installed = (exe.parent_path() / BRAWNIX_INSTALLED_CONTENT).lexically_normal();
  if (!ec && fs::is_directory(installed, ec)) return from("installed", installed.string());
  fs::path build = fs::weakly_canonical(BRAWNIX_BUILD_DIR, ec);
  // By now ec holds the result of weakly_canonical(); a failed canonical() shows only as an empty
  // exe.
  if (!exe.empty() && !ec && IsInside(exe, build))
    return from("source tree", BRAWNIX_SOURCE_CONTENT_DIR);
  return from("missing", installed.string());
}

}  // namespace app
