/*
 * Finds a world's notification service and maps the two notification enums to and from words. Both
 * directions use the same tables, so a word and its value agree.
 */
#include "game/services/NotificationService.h"

#include "engine/scene/World.h"

namespace game {

namespace {

// The position is the enum's number, so the order must follow the enum's: 4 gives "High".
const char* const kImportance[] = {"None", "Min", "Low", "Default", "High"};
const char* const kVisibility[] = {"Secret", "Private", "Public"};

template <class E, std::size_t N>
bool FromName(const char* const (&names)[N], const std::string& name, E& out) {
  for (std::size_t i = 0; i < N; ++i) {
    // The match is case-sensitive, and out keeps its value when nothing matches.
    if (name == names[i]) {
      out = static_cast<E>(i);
      return true;
    }
  }
  return false;
}

template <class E, std::size_t N>
const char* ToName(const char* const (&names)[N], E value) {
  auto i = static_cast<std::size_t>(value);
  // A value outside the table gives "?", which FromName does not accept back.
  return i < N ? names[i] : "?";
}

}  // namespace

NotificationService& NotificationService::Of(engine::World& world) {
  // Static, so the returned fallback outlives the call.
  static NotificationService none;
  return world.Services().FindOr<NotificationService>(none);
}

const char* ImportanceName(NotificationImportance importance) {
  return ToName(kImportance, importance);
}
const char* VisibilityName(LockScreenVisibility visibility) {
  return ToName(kVisibility, visibility);
}
bool ImportanceFromName(const std::string& name, NotificationImportance& out) {
  return FromName(kImportance, name, out);
}
bool VisibilityFromName(const std::string& name, LockScreenVisibility& out) {
  return FromName(kVisibility, name, out);
}

}  // namespace game
