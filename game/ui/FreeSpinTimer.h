#pragma once
// When the lucky wheel's free spin comes back: a fixed wait after the last free spin, counted in
// whole elapsed time (a day and two hours later it is available, not just the hours past the
// last whole day). The stored time is the text the wheel wrote (DataManager::TimeText).
#include <ctime>
#include <string_view>

namespace game {

struct FreeSpinCheck {
  bool available = false;
  // Until the free spin comes back, 0 when it is available.
  int secondsLeft = 0;
  // The stored time lies in the future (the clock was set back): it counts as a spin made
  // now, so the caller stores the present time and the wait starts over from here. Without
  // that, setting the clock back would either grant spins at will or lock them until the
  // clock caught up.
  bool restamp = false;
  // The stored text did not read as a time; it counts as never spun.
  bool unreadable = false;
};

inline constexpr int kFreeSpinWaitSeconds = 5 * 3600;

FreeSpinCheck CheckFreeSpin(std::string_view stored, std::time_t now,
                            int waitSeconds = kFreeSpinWaitSeconds);

// "4:59:59": hours, minutes and seconds of a wait, in a buffer of the caller's (the wheel
// rewrites its countdown every second without allocating). Negative counts as 0.
struct CountdownText {
  char text[16] = {};
};
CountdownText FormatCountdown(int seconds);

}  // namespace game
