/*
 * Decides from a stored time whether the wait is over, and formats the seconds left. It reads no
 * clock and stores nothing: the caller passes the present time and acts on restamp.
 */
#include "game/ui/FreeSpinTimer.h"

#include <cstdio>

#include "game/economy/DataManager.h"

namespace game {

FreeSpinCheck CheckFreeSpin(std::string_view stored, std::time_t now, int waitSeconds) {
  FreeSpinCheck check;
  if (stored.empty()) {
    check.available = true;
    return check;
  }
  std::optional<std::time_t> last = DataManager::ParseTime(stored);
  if (!last) {
    check.available = true;
    check.unreadable = true;
    return check;
  }
  if (now < *last) {
    check.restamp = true;
    check.secondsLeft = waitSeconds;
    return check;
  }
  const std::time_t elapsed = now - *last;
  check.available = elapsed >= waitSeconds;
  // After 17999 of 18000 seconds one is left; at 18000 the spin is available.
  if (!check.available) check.secondsLeft = static_cast<int>(waitSeconds - elapsed);
  return check;
}

CountdownText FormatCountdown(int seconds) {
  CountdownText out;
  if (seconds < 0) seconds = 0;
  // 3725 seconds give "1:02:05"; hours are not wrapped into days.
  std::snprintf(out.text, sizeof out.text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return out;
}

}  // namespace game
