#pragma once
// The device's local-notification service as the game sees it: channels that group the game's
// notifications, notifications scheduled for a time, and a cancel of all of them. The app puts
// one in its world's services (NotificationFile, kept in the data folder); until it does, the
// game's calls go nowhere.
#include <ctime>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

enum class NotificationImportance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };
enum class LockScreenVisibility { Secret = 0, Private = 1, Public = 2 };

// One channel; every option but the names and the importance starts at the service's default.
struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
  bool canBypassDnd = false;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
  std::vector<int> vibrationPattern;  // milliseconds, off and on in turn
  LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;

  bool operator==(const NotificationChannel&) const = default;
};

struct ScheduledNotification {
  std::string title;
  std::string text;
  std::string channel;     // a channel id
  std::time_t fireTime{};  // when the device shows it

  bool operator==(const ScheduledNotification&) const = default;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;

  // Adds the channel, or replaces the one with its id.
  virtual void RegisterChannel(const NotificationChannel& /*channel*/) {}
  virtual void Schedule(const ScheduledNotification& /*notification*/) {}
  // Removes every notification of the game, those still to come and those already shown.
  virtual void CancelAll() {}
  // CancelAll, then Schedule each, in one change (a file service writes once).
  virtual void ReplaceAll(const std::vector<ScheduledNotification>& notifications) {
    CancelAll();
    for (const ScheduledNotification& n : notifications) Schedule(n);
  }
  virtual std::vector<ScheduledNotification> Scheduled() const { return {}; }
  virtual std::vector<NotificationChannel> Channels() const { return {}; }
  // The device clock that fire times count from.
  virtual std::time_t Now() const { return std::time(nullptr); }

  // The world's service, or one that does nothing.
  static NotificationService& Of(engine::World& world);
};

// Names for the file and the listing: "High", "Private".
const char* ImportanceName(NotificationImportance importance);
const char* VisibilityName(LockScreenVisibility visibility);
bool ImportanceFromName(const std::string& name, NotificationImportance& out);
bool VisibilityFromName(const std::string& name, LockScreenVisibility& out);

}  // namespace game
