#include "app/CommandRegistry.h"

#include <cstdlib>
#include <filesystem>

#include "engine/base/Random.h"
#include "game/framework/Vorn.h"

namespace app {

std::vector<CommandAdder>& Commands() {
  static std::vector<CommandAdder> commands;
  return commands;
}

void ApplySeed(const GlobalOptions& opts) {
  if (!opts.seed) return;
  engine::Random::Seed(*opts.seed);
  Vorn::Vorn::SeedShuffles(*opts.seed ^ 0x9e3779b97f4a7c15ull);
}

std::string ResolveContentDir(const GlobalOptions& opts) {
  namespace fs = std::filesystem;
  if (!opts.contentDir.empty()) return opts.contentDir;
  if (const char* env = std::getenv("BRAWNIX_CONTENT_DIR"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path installed = exe.parent_path() / ".." / "share" / "brawnix";
    if (fs::exists(installed / "levels", ec)) return installed.lexically_normal().string();
  }
  return BRAWNIX_SOURCE_CONTENT_DIR;
}

}  // namespace app
