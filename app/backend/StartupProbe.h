#pragma once
// Start-up timing for scripts/startup-bench. With BRAWNIX_STARTUP_T0 set to
// the launch time in nanoseconds since the epoch (`date +%s%N`), the first
// frame prints "first frame: N us" to stderr; otherwise nothing happens.
namespace app {

// Call after every frame; only the first one is reported.
void ReportFirstFrame();

}  // namespace app
