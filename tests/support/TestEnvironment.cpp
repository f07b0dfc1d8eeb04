// Compiled into every test program: what the tests may take for granted
// about their environment, whoever starts them (CTest, a shell, a debugger).
#include <cstdlib>

namespace {
const bool kEnvironment = [] {
  // SDL never reaches a real sound card or display from a test.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("BRAWNIX_CONTENT_DIR", BRAWNIX_SOURCE_CONTENT_DIR, 0);
  return true;
}();
}  // namespace

// Leaks that system libraries make at exit, never our own code. LeakSanitizer
// asks for this list itself, so no environment variable has to carry it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n"
         "leak:libSDL2\n"
         "leak:libdbus\n"
         "leak:libX11\n"
         "leak:libasound\n"
         "leak:libpulse\n";
}
