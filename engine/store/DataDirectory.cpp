/*
 * Resolves the player-data folder without keeping state: the override first, then the environment,
 * then the home folder. Working out the path and creating it are separate steps, so the lookup
 * alone creates nothing. The reason text grows along the same route, with Home appending to what
 * its caller has already written.
 */
#include "engine/store/DataDirectory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

fs::path AbsoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return {};
  fs::path p(value);
  return p.is_absolute() ? p : fs::path();
}

fs::path Home(std::string* why) {
  fs::path home = AbsoluteFromEnv("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // `found->pw_dir` points into `buffer`, so it has to become a path of its own before this
  // function returns.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && fs::path(found->pw_dir).is_absolute()) {
    if (why) *why += "; $HOME is not usable, so the user database's home folder";
    return found->pw_dir;
  }
  // A caller that passed `why` gets this as text; the log warning serves those that did not.
  if (why)
    *why += "; no home folder found, so the current folder";
  else
    Log::Warning("No home folder found; player data goes to the current folder");
  return fs::current_path();
}

// Why $XDG_DATA_HOME was not used.
std::string XdgProblem() {
  const char* value = std::getenv("XDG_DATA_HOME");
  if (!value) return "$XDG_DATA_HOME is not set";
  if (!*value) return "$XDG_DATA_HOME is empty";
  return "$XDG_DATA_HOME is relative (" + std::string(value) + "), so it is ignored";
}

// Creates each missing folder of the path as 0700 (the XDG rule for folders it creates).
void CreateFolders(const fs::path& dir) {
  // For /a/b this tries /, /a, then /a/b: EEXIST is passed over, any other error ends the walk
  // silently.
  fs::path partial;
  for (const auto& part : dir) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return;
  }
}

}  // namespace

fs::path DataDirectoryPath(const std::string& overrideDir, std::string* why) {
  if (!overrideDir.empty()) {
    if (why) *why = "--data-dir";
    return overrideDir;
  }
  fs::path base = AbsoluteFromEnv("XDG_DATA_HOME");
  if (!base.empty()) {
    if (why) *why = "$XDG_DATA_HOME";
    return base / "brawnix";
  }
  if (why) *why = XdgProblem() + ": the home folder's .local/share";
  base = Home(why) / ".local" / "share";
  return base / "brawnix";
}

fs::path DataDirectory(const std::string& overrideDir) {
  fs::path dir = DataDirectoryPath(overrideDir);
  CreateFolders(dir);
  return dir;
}

}  // namespace engine
