#pragma once
// Our stand-in for the device's notification service: the channels and the scheduled
// notifications live in one JSON file (notifications.json in the data folder), rewritten whole
// on every change through a fresh temporary file, fsync and rename, so a crash leaves the old
// list or the new one, never a torn file. Nothing pops up on a desktop; `brawnix notifications`
// lists what a phone would show and when.
//
//   {"channels": [{"id": "...", "name": "...", "description": "...", "importance": "High",
//                  "canBypassDnd": false, "canShowBadge": false, "enableLights": false,
//                  "enableVibration": false, "vibrationPattern": [],
//                  "lockScreenVisibility": "Private"}],
//    "notifications": [{"title": "Hey You,", "text": "...", "channel": "...",
//                       "fireTime": "2026-12-26 09:30:00 +0100"}]}
#include <filesystem>
#include <string>
#include <vector>

#include "game/services/NotificationService.h"

namespace game {

struct NotificationFileContents {
  std::vector<NotificationChannel> channels;
  std::vector<ScheduledNotification> notifications;
};

struct NotificationFileRead {
  bool ok = false;
  bool missing = false;  // no file: nothing scheduled (ok stays true)
  NotificationFileContents contents;
  std::string error;  // "/data/notifications.json: notifications[1].fireTime: ..."
};

// Reads the whole file; any problem reads nothing and says where.
NotificationFileRead ReadNotificationFile(const std::filesystem::path& file);
std::string NotificationFileText(const NotificationFileContents& contents);
// Replaces the file atomically, creating its folder (0700) when missing. False with the reason.
bool WriteNotificationFile(const std::filesystem::path& file,
                           const NotificationFileContents& contents, std::string& error);

class NotificationFile : public NotificationService {
 public:
  // Nothing is read or written until the first call.
  explicit NotificationFile(std::filesystem::path file) : m_file(std::move(file)) {}

  void RegisterChannel(const NotificationChannel& channel) override;
  void Schedule(const ScheduledNotification& notification) override;
  void CancelAll() override;
  void ReplaceAll(const std::vector<ScheduledNotification>& notifications) override;
  std::vector<ScheduledNotification> Scheduled() const override;
  std::vector<NotificationChannel> Channels() const override;

  const std::filesystem::path& Path() const { return m_file; }

 private:
  // A missing file is an empty list; a damaged one is logged and replaced at the next change.
  void Load() const;
  void Save();

  std::filesystem::path m_file;
  mutable NotificationFileContents m_contents;
  mutable bool m_loaded = false;
  mutable bool m_replace = false;  // the file was unreadable: the next write replaces it
};

}  // namespace game
