#pragma once
// Brings lapsed players back. Each time the game goes to the background or quits, it schedules
// the reminders (in 1, 2 and 7 days, each with a message drawn from content) on the device;
// each start clears every earlier one. A player who keeps coming back never sees one, a player
// who stops sees up to three. No one in the game calls it: the engine's start, pause and quit
// calls drive it, and the device is its world's NotificationService.
//
// The texts and the schedule come from content (settings/notifications.json):
//
//   {"messages": ["Have a nice day!...", ...],
//    "reminders": [{"title": "Hey You,", "days": 1}, ...]}
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/TypeInfo.h"
#include "game/services/NotificationService.h"

namespace game {

struct NotificationReminder {
  std::string title;
  int days = 0;
};

struct NotificationSettings {
  std::vector<std::string> messages;
  std::vector<NotificationReminder> reminders;
};

struct NotificationSettingsLoad {
  bool ok = false;
  NotificationSettings settings;  // empty unless ok
  std::string error;  // "settings/notifications.json: reminders[2].days: expected a number, ..."
};

// At least one message; each reminder with a title and 1 to 365 days. sourceName names the
// file in errors.
NotificationSettingsLoad ParseNotificationSettings(std::string_view text,
                                                   std::string_view sourceName);
NotificationSettingsLoad LoadNotificationSettings(const std::string& path,
                                                  std::string_view sourceName = {});

class NotificationController : public engine::Behaviour {
  BX_BEHAVIOUR(NotificationController)
 public:
  static constexpr std::string_view NOTIFICATION_CHANNEL_ID = "Brawnix_notification_channel";
  // The channel the game registers and every reminder goes to.
  static NotificationChannel Channel();

  // Content: the settings file, below the content folder when relative.
  std::string settingsFile = "settings/notifications.json";
  // Read from settingsFile on creation; a broken file leaves both empty (with an error line)
  // and no reminder is scheduled.
  std::vector<std::string> notiMsg;
  std::vector<NotificationReminder> reminders;

  // Cancels every earlier notification of the game, then registers the channel.
  void BehaviourStart();
  // One of notiMsg, drawn uniformly from the engine's random source; empty when there is none.
  std::string RandomMessage() const;
  // Cancels everything, then schedules each reminder with a freshly drawn message.
  void RegisterNotification();
  void CancelAllNotification();
  void ScheduleNotification(std::string_view title, std::string_view message,
                            std::chrono::seconds timeSpan);
  // Fires at the device's present time plus timeSpan, on NOTIFICATION_CHANNEL_ID.
  void ScheduleNotificationAndroid(std::string_view title, std::string_view message,
                                   std::chrono::seconds timeSpan);
  void ScheduleNotificationIOS(std::string_view /*title*/, std::string_view /*message*/,
                               std::chrono::seconds /*timeSpan*/) {}
  static void RequestAuthNoti() {}

  void Awake() override;
  void Start() override { BehaviourStart(); }
  // Going to the background schedules; coming back does nothing.
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override { RegisterNotification(); }

 private:
  NotificationService& Device() const;
  static ScheduledNotification Reminder(const NotificationService& device, std::string_view title,
                                        std::string_view message, std::chrono::seconds timeSpan);
};

}  // namespace game
