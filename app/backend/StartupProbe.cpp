/*
 * Reports the time from a launch stamp in the environment to the first call, using the system
 * clock because the stamp counts from the epoch.
 */
#include "app/backend/StartupProbe.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace app {

void ReportFirstFrame() {
  static bool reported = false;
  if (reported) return;
  reported = true;
  const char* t0 = std::getenv("BRAWNIX_STARTUP_T0");
  if (!t0 || !*t0) return;
  long long start = std::atoll(t0);
  long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  std::fprintf(stderr, "first frame: %lld us\n", (now - start) / 1000);
}

}  // namespace app
