/*
 * Looks for signs of a sound device or server in environment variables and a few file paths,
 * stopping at the first one found and opening no device.
 */
#include "app/backend/SoundProbe.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace app {

namespace {

// A variable that is set but empty counts as not set.
bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

bool MachineMayHaveSound(const char* root) {
  namespace fs = std::filesystem;
  if (Set("SDL_AUDIODRIVER") || Set("PULSE_SERVER") || Set("PIPEWIRE_REMOTE")) return true;
  const std::string r = root;
  std::error_code ec;
  // The error_code forms keep a missing or unreadable folder from throwing; the loop then just
  // ends and the next sign is tried.
  for (fs::directory_iterator it(r + "/dev/snd", ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().rfind("pcm", 0) == 0) return true;
  if (Exists(r + "/etc/asound.conf")) return true;
  if (const char* home = std::getenv("HOME");
      home && *home && Exists(std::string(home) + "/.asoundrc"))
    return true;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
    const std::string dir = run;
    if (Exists(dir + "/pulse/native") || Exists(dir + "/pipewire-0")) return true;
  }
  return false;
}

}  // namespace app
