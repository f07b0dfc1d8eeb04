/*
 * Reads reminder texts and a schedule from a JSON settings file and hands the reminders to the
 * world's notification service. Awake fills notiMsg and reminders, and RegisterNotification later
 * turns them into one list with fire times counted from the device's clock. Start clears what an
 * earlier run scheduled, while pause and quit schedule afresh. The parsing helpers stop at the
 * first fault, and a faulty file changes neither list.
 */
#include "game/services/NotificationController.h"

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/json/JsonParse.h"
#include "engine/json/JsonReader.h"
#include "engine/scene/World.h"

namespace game {

BX_REGISTER(NotificationController, engine::Behaviour, BX_FIELD(settingsFile));

namespace {

using engine::JsonPath;
using engine::JsonReader;
using engine::JsonValue;

// The longest reminder is 365 days, or 31,536,000 seconds, which also fits a 32-bit count.
constexpr int kMaxDays = 365;

// A misspelt key would otherwise quietly drop a message or a reminder.
bool OnlyKeys(JsonReader& r, const JsonValue& object, const JsonPath& at,
              std::initializer_list<std::string_view> keys) {
  for (const auto& m : object.Members()) {
    bool known = false;
    for (std::string_view k : keys) known = known || m.key == k;
    // With {"title": "Hey", "day": 2} as the first reminder, this fails at reminders[0].day,
    // before the missing "days" is looked for.
    if (!known) return r.Fail(at.Key(m.key), "unknown key");
  }
  return true;
}

// Appends to out as it goes, so after a failure out may hold part of the file. FromDocument passes
// a local object and drops it in that case.
bool ReadSettings(JsonReader& r, const JsonValue& root, NotificationSettings& out) {
  JsonPath top;
  if (!r.ExpectObject(root, top) || !OnlyKeys(r, root, top, {"messages", "reminders"}))
    return false;

  const JsonValue* messages = root.Find("messages");
  JsonPath msgAt = top.Key("messages");
  if (!messages) return r.Fail(msgAt, "missing");
  if (!r.ExpectArray(*messages, msgAt)) return false;
  // RandomMessage needs something to draw from, so an empty list is refused here. An empty
  // "reminders" array is accepted and simply schedules nothing.
  if (messages->Size() == 0) return r.Fail(msgAt, "needs at least one message");
  for (std::size_t i = 0; i < messages->Size(); ++i) {
    std::string text;
    if (!r.ReadString((*messages)[i], msgAt.Index(i), text)) return false;
    if (text.empty()) return r.Fail(msgAt.Index(i), "empty message");
    out.messages.push_back(std::move(text));
  }

  const JsonValue* reminders = root.Find("reminders");
  JsonPath remAt = top.Key("reminders");
  if (!reminders) return r.Fail(remAt, "missing");
  if (!r.ExpectArray(*reminders, remAt)) return false;
  for (std::size_t i = 0; i < reminders->Size(); ++i) {
    const JsonValue& v = (*reminders)[i];
    JsonPath at = remAt.Index(i);
    NotificationReminder reminder;
    if (!r.ExpectObject(v, at) || !OnlyKeys(r, v, at, {"title", "days"})) return false;
    const JsonValue* title = v.Find("title");
    const JsonValue* days = v.Find("days");
    if (!title) return r.Fail(at.Key("title"), "missing");
    if (!days) return r.Fail(at.Key("days"), "missing");
    if (!r.ReadString(*title, at.Key("title"), reminder.title) ||
        !r.ReadInt(*days, at.Key("days"), reminder.days, 1, kMaxDays))
      return false;
    out.reminders.push_back(std::move(reminder));
  }
  return true;
}

// Both ways of loading end here, so a syntax error and a wrong value reach the caller in the same
// form: ok is false, error has the text and settings is empty.
NotificationSettingsLoad FromDocument(const engine::JsonDocument& doc) {
  NotificationSettingsLoad load;
  if (!doc) {
    load.error = doc.Error();
    return load;
  }
  JsonReader r(doc.SourceName());
  NotificationSettings settings;
  if (!ReadSettings(r, doc.Root(), settings)) {
    load.error = r.Error().ToString();
    return load;
  }
  load.ok = true;
  load.settings = std::move(settings);
  return load;
}

}  // namespace

NotificationSettingsLoad ParseNotificationSettings(std::string_view text,
                                                   std::string_view sourceName) {
  return FromDocument(engine::Parse(text, sourceName));
}

NotificationSettingsLoad LoadNotificationSettings(const std::string& path,
                                                  std::string_view sourceName) {
  return FromDocument(engine::ParseFile(path, sourceName));
}

NotificationChannel NotificationController::Channel() {
  NotificationChannel c;
  c.id = NOTIFICATION_CHANNEL_ID;
  c.name = "Brawnix Notification Channel";
  c.description = "Generic Notification Channel";
  c.importance = NotificationImportance::High;
  return c;  // every other option at the service's default
}

void NotificationController::Awake() {
  // An empty name means no settings are wanted, so it is not an error and the lists stay as they
  // are.
  if (settingsFile.empty()) return;
  std::filesystem::path path(settingsFile);
  if (path.is_relative())
    path = std::filesystem::path(GetWorld().Services().ContentFolder()) / path;
  // The name goes in as written in settingsFile, so an error line shows the short content path and
  // not the resolved one.
  NotificationSettingsLoad load = LoadNotificationSettings(path.string(), settingsFile);
  if (!load.ok) {
    engine::Log::Error(load.error);
    return;
  }
  // Both lists are replaced together, and only after the whole file has passed.
  notiMsg = std::move(load.settings.messages);
  reminders = std::move(load.settings.reminders);
}

NotificationService& NotificationController::Device() const {
  return NotificationService::Of(GetWorld());
}

void NotificationController::BehaviourStart() {
  // Runs before the player can be away again: reminders set at the last pause or quit are dropped
  // because the player is back.
  CancelAllNotification();
  Device().RegisterChannel(Channel());
}

std::string NotificationController::RandomMessage() const {
  // Without messages there is no valid index to draw, so the text is empty.
  if (notiMsg.empty()) return {};
  return notiMsg[static_cast<std::size_t>(
      engine::Random::Range(0, static_cast<int>(notiMsg.size())))];
}

void NotificationController::RegisterNotification() {
  // Every reminder in one change: the file service writes (and syncs) once, not once a reminder.
  NotificationService& device = Device();
  // The list is complete before the service sees it. Messages are drawn separately for each
  // reminder, so two reminders may carry the same text. With no reminders the list is empty, and
  // ReplaceAll then clears what was scheduled.
  std::vector<ScheduledNotification> all;
  all.reserve(reminders.size());
  for (const NotificationReminder& reminder : reminders)
    all.push_back(Reminder(device, reminder.title, RandomMessage(), std::chrono::days(reminder.days)));
  device.ReplaceAll(all);
}

void NotificationController::CancelAllNotification() { Device().CancelAll(); }

void NotificationController::ScheduleNotification(std::string_view title, std::string_view message,
                                                  std::chrono::seconds timeSpan) {
  ScheduleNotificationAndroid(title, message, timeSpan);
}

void NotificationController::ScheduleNotificationAndroid(std::string_view title,
                                                         std::string_view message,
                                                         std::chrono::seconds timeSpan) {
  NotificationService& device = Device();
  // Adds to what is already scheduled, unlike RegisterNotification, which replaces it.
  device.Schedule(Reminder(device, title, message, timeSpan));
}

ScheduledNotification NotificationController::Reminder(const NotificationService& device,
                                                       std::string_view title,
                                                       std::string_view message,
                                                       std::chrono::seconds timeSpan) {
  ScheduledNotification n;
  n.title = title;
  n.text = message;
  n.channel = NOTIFICATION_CHANNEL_ID;
  // timeSpan is in seconds, and a reminder's days are converted on the way in: 2 days arrive as
  // 172,800, so at a device time of 1,000,000 the reminder fires at 1,172,800.
  n.fireTime = device.Now() + static_cast<std::time_t>(timeSpan.count());
  return n;
}

void NotificationController::OnApplicationPause(bool paused) {
  // A pause followed by a quit registers twice, but the second call replaces the first, so three
  // reminders stay three and do not become six.
  if (paused) RegisterNotification();
}

}  // namespace game
