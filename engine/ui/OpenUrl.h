#pragma once
// Opening an address outside the game (the store page). The platform's
// opener sits behind an interface: the window backend installs one on
// SDL_OpenURL, tests install a recorder, and without one nothing opens.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual bool Open(const std::string& address) = 0;
};

class RecordingUrlOpener final : public UrlOpener {
 public:
  bool Open(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
  std::vector<std::string> opened;
};

// Whether an address may be handed to the platform: http, https or a store
// scheme (market, itms-apps), no spaces or control characters.
bool IsOpenableUrl(std::string_view address);
// Hands the address to the installed opener. False, with a log warning, for
// an address that is not openable; false when no opener is installed.
bool OpenUrl(std::string_view address);
// Installs an opener the caller keeps alive (nullptr: none); returns the
// previous one.
UrlOpener* SetUrlOpener(UrlOpener* opener);

}  // namespace engine
