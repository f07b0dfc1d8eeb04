/*
 * Checks an address against a short list of schemes before handing it to the installed opener.
 */
#include "engine/ui/OpenUrl.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
// Not owned: whoever installs an opener must keep it alive until it is replaced.
UrlOpener* g_opener = nullptr;

bool StartsWith(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}
}  // namespace

bool IsOpenableUrl(std::string_view a) {
  if (a.size() > 2048) return false;
  // Without the unsigned cast, bytes above 0x7f would be negative where char is signed and be
  // refused as control characters.
  for (char c : a)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  // Anything else (file:, javascript:, a bare path) could run or reveal
  // something on the device.
  for (std::string_view scheme : {"https://", "http://", "market://", "itms-apps://"})
    if (StartsWith(a, scheme) && a.size() > scheme.size()) return true;
  return false;
}

bool OpenUrl(std::string_view address) {
  if (!IsOpenableUrl(address)) {
    Log::Warning("OpenUrl: refused \"" + std::string(address.substr(0, 200)) + "\"");
    return false;
  }
  return g_opener && g_opener->Open(std::string(address));
}

UrlOpener* SetUrlOpener(UrlOpener* opener) {
  UrlOpener* old = g_opener;
  g_opener = opener;
  return old;
}

}  // namespace engine
