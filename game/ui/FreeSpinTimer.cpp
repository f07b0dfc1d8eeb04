/*
 * Decides from the stored text, the present time and the wait whether a spin is free.
 */
#include "game/ui/FreeSpinTimer.h"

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
    return check;
  }
  // With the default wait, exactly 18000 seconds is enough and 17999 is not.
  check.available = now - *last >= waitSeconds;
  return check;
}

}  // namespace game
