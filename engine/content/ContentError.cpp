#include "engine/content/ContentError.h"

namespace engine {

std::string ContentError::ToString() const {
  std::string out = file;
  if (!path.empty()) out += ": " + path;
  // Syntax errors carry "line:column: why", written the compiler way.
  bool position = path.empty() && !message.empty() && message[0] >= '0' && message[0] <= '9';
  if (!message.empty()) out += (position ? ":" : ": ") + message;
  return out;
}

}  // namespace engine
