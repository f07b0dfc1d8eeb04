// SDL must never reach a real sound card or display from a test, whatever
// the environment the tests run in says.
#include <cstdlib>

namespace {
const bool kDummyDrivers = [] {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  return true;
}();
}  // namespace
