/*
 * Keeps notification channels and scheduled notifications in a JSON file, with a copy in memory.
 * Every public method of the class first calls Load, which reads the file once; a change is made
 * in memory and then Save writes the whole file again. The free functions do the reading,
 * formatting and writing, and a write goes to a temporary file that takes the real name only when
 * complete. A file that cannot be read counts as empty and is marked for replacement, which makes
 * the next change write even where the lists are equal.
 */
#include "game/services/NotificationFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/json/JsonParse.h"
#include "engine/json/JsonReader.h"
#include "engine/json/JsonWriter.h"
#include "game/economy/DataManager.h"

namespace fs = std::filesystem;

namespace game {

namespace {

using engine::JsonPath;
using engine::JsonReader;
using engine::JsonValue;

// Optional members keep their defaults when left out; a member that is there must be right.
bool ReadOptionalBool(JsonReader& r, const JsonValue& object, const JsonPath& at, const char* key,
                      bool& out) {
  const JsonValue* v = object.Find(key);
  // A missing member counts as success and leaves out untouched, so the default set by the struct
  // stands.
  return !v || r.ReadBool(*v, at.Key(key), out);
}

bool ReadRequiredString(JsonReader& r, const JsonValue& object, const JsonPath& at, const char* key,
                        std::string& out) {
  const JsonValue* v = object.Find(key);
  if (!v) return r.Fail(at.Key(key), "missing");
  return r.ReadString(*v, at.Key(key), out);
}

// E is an enum stored by name. A name that fromName does not know is an error and does not fall
// back to the default, so a typing slip cannot pass for a chosen value.
template <class E>
bool ReadOptionalName(JsonReader& r, const JsonValue& object, const JsonPath& at, const char* key,
                      bool (*fromName)(const std::string&, E&), E& out) {
  const JsonValue* v = object.Find(key);
  if (!v) return true;
  std::string name;
  if (!r.ReadString(*v, at.Key(key), name)) return false;
  if (!fromName(name, out)) return r.Fail(at.Key(key), "unknown value \"" + name + "\"");
  return true;
}

// Only id and name are required. Members with other names are passed over without an error, and
// the next save drops them, since the text is built from the struct alone.
bool ReadChannel(JsonReader& r, const JsonValue& v, const JsonPath& at, NotificationChannel& c) {
  if (!r.ExpectObject(v, at)) return false;
  if (!ReadRequiredString(r, v, at, "id", c.id) || !ReadRequiredString(r, v, at, "name", c.name))
    return false;
  if (const JsonValue* d = v.Find("description");
      d && !r.ReadString(*d, at.Key("description"), c.description))
    return false;
  if (!ReadOptionalName(r, v, at, "importance", &ImportanceFromName, c.importance) ||
      !ReadOptionalBool(r, v, at, "canBypassDnd", c.canBypassDnd) ||
      !ReadOptionalBool(r, v, at, "canShowBadge", c.canShowBadge) ||
      !ReadOptionalBool(r, v, at, "enableLights", c.enableLights) ||
      !ReadOptionalBool(r, v, at, "enableVibration", c.enableVibration) ||
      !ReadOptionalName(r, v, at, "lockScreenVisibility", &VisibilityFromName,
                        c.lockScreenVisibility))
    return false;
  if (const JsonValue* pattern = v.Find("vibrationPattern")) {
    JsonPath pat = at.Key("vibrationPattern");
    if (!r.ExpectArray(*pattern, pat)) return false;
    for (std::size_t i = 0; i < pattern->Size(); ++i) {
      int ms = 0;
      // The lower bound is 0, so a negative duration fails the whole file.
      if (!r.ReadInt((*pattern)[i], pat.Index(i), ms, 0)) return false;
      c.vibrationPattern.push_back(ms);
    }
  }
  return true;
}

bool ReadNotification(JsonReader& r, const JsonValue& v, const JsonPath& at,
                      ScheduledNotification& n) {
  if (!r.ExpectObject(v, at)) return false;
  std::string when;
  if (!ReadRequiredString(r, v, at, "title", n.title) ||
      !ReadRequiredString(r, v, at, "text", n.text) ||
      !ReadRequiredString(r, v, at, "channel", n.channel) ||
      !ReadRequiredString(r, v, at, "fireTime", when))
    return false;
  // Reads back what NotificationFileText writes with DataManager::TimeText; the two formats have
  // to change together.
  std::optional<std::time_t> time = DataManager::ParseTime(when);
  if (!time) return r.Fail(at.Key("fireTime"), "not a date and time: \"" + when + "\"");
  n.fireTime = *time;
  return true;
}

// A missing list is an empty one. The first wrong item fails the whole read, and items already
// appended remain in out, so the caller must discard it on false.
template <class T, class ReadOne>
bool ReadList(JsonReader& r, const JsonValue& root, const char* key, std::vector<T>& out,
              ReadOne readOne) {
  const JsonValue* list = root.Find(key);
  if (!list) return true;
  JsonPath at = JsonPath().Key(key);
  if (!r.ExpectArray(*list, at)) return false;
  for (std::size_t i = 0; i < list->Size(); ++i) {
    T item;
    if (!readOne(r, (*list)[i], at.Index(i), item)) return false;
    out.push_back(std::move(item));
  }
  return true;
}

// Each missing folder of the path as 0700, as the data folder itself is made.
void CreateFolders(const fs::path& dir) {
  // For "a/b/c" this tries "a", then "a/b", then "a/b/c". A folder that exists gives EEXIST and
  // the walk goes on. Other errors end it without a report; creating the temporary file then fails
  // and supplies the message.
  fs::path partial;
  for (const auto& part : dir) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return;
  }
}

// write may take only part of the text: if 4 of 10 bytes go out, the next call starts at offset 4
// with 6 left. A call interrupted by a signal is repeated.
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero also counts as failure; otherwise a call that makes no progress would loop forever.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads errno, so it has to be called right after the failing call, before another one can change
// it.
std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

NotificationFileRead ReadNotificationFile(const fs::path& file) {
  NotificationFileRead result;
  std::error_code ec;
  // Written by replacing the name, never through a link: read so too.
  if (fs::is_symlink(fs::symlink_status(file, ec))) {
    result.error = file.string() + ": a symbolic link, not followed";
    return result;
  }
  // Only a clear "not there" counts as missing. If the check itself fails, ec is set and the parse
  // below is left to report the problem.
  if (!fs::exists(file, ec) && !ec) {
    // A first run has no file yet, which is a valid empty state, so Load gives no warning and does
    // not set m_replace.
    result.ok = true;
    result.missing = true;
    return result;
  }
  engine::JsonDocument doc = engine::ParseFile(file.string());
  if (!doc) {
    result.error = doc.Error();
    return result;
  }
  JsonReader r(file.string());
  const JsonValue& root = doc.Root();
  // Filled apart from result, so a file that fails halfway hands none of its entries to the
  // caller.
  NotificationFileContents contents;
  if (!r.ExpectObject(root, JsonPath()) ||
      !ReadList(r, root, "channels", contents.channels, &ReadChannel) ||
      !ReadList(r, root, "notifications", contents.notifications, &ReadNotification)) {
    result.error = r.Error().ToString();
    return result;
  }
  result.ok = true;
  result.contents = std::move(contents);
  return result;
}

// Writes every member, defaults included. A new field needs a line here and one in ReadChannel or
// ReadNotification, or it is lost between runs.
std::string NotificationFileText(const NotificationFileContents& contents) {
  engine::JsonWriter w(true);
  w.BeginObject().Key("channels").BeginArray();
  for (const NotificationChannel& c : contents.channels) {
    w.BeginObject()
        .Key("id")
        .String(c.id)
        .Key("name")
        .String(c.name)
        .Key("description")
        .String(c.description)
        .Key("importance")
        .String(ImportanceName(c.importance))
        .Key("canBypassDnd")
        .Bool(c.canBypassDnd)
        .Key("canShowBadge")
        .Bool(c.canShowBadge)
        .Key("enableLights")
        .Bool(c.enableLights)
        .Key("enableVibration")
        .Bool(c.enableVibration)
        .Key("vibrationPattern")
        .BeginArray();
    for (int ms : c.vibrationPattern) w.Int(ms);
    w.EndArray().Key("lockScreenVisibility").String(VisibilityName(c.lockScreenVisibility));
    w.EndObject();
  }
  w.EndArray().Key("notifications").BeginArray();
  for (const ScheduledNotification& n : contents.notifications) {
    w.BeginObject()
        .Key("title")
        .String(n.title)
        .Key("text")
        .String(n.text)
        .Key("channel")
        .String(n.channel)
        .Key("fireTime")
        .String(DataManager::TimeText(n.fireTime))
        .EndObject();
  }
  w.EndArray().EndObject();
  return w.Take() + "\n";
}

// The order matters: write, sync, close, then rename. Until the rename the old file is untouched,
// so a crash or a full disk leaves the old contents or the new, not a mixture.
bool WriteNotificationFile(const fs::path& file, const NotificationFileContents& contents,
                           std::string& error) {
  fs::path folder = file.parent_path();
  if (!folder.empty()) CreateFolders(folder);
  // A name of its own for every write, in the same folder so the rename cannot cross devices.
  std::string tmp = file.string() + ".XXXXXX";
  // mkostemp writes the chosen letters into tmp itself, so tmp is the real name for the rename and
  // the unlink below.
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = Reason("cannot create a temporary file");
    return false;
  }
  std::string text = NotificationFileText(contents);
  bool ok = WriteAll(fd, text);
  if (!ok) error = Reason("cannot write");
  // Each later step checks ok, so error keeps the first failure. The sync comes before the rename
  // so that the new name cannot outlive a crash while its data does not.
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    error = Reason("cannot sync");
  }
  // The descriptor is closed on failure too; a close error is reported only when nothing failed
  // earlier.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = Reason("cannot close");
  }
  if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
    ok = false;
    error = Reason("cannot rename");
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself lasts only once the folder is synced.
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // By now the new file is in place, so failing to open or sync the folder does not turn the
  // result into an error.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

void NotificationFile::Load() const {
  if (m_loaded) return;
  // Set before reading, so a broken file is read and warned about once. It also means that changes
  // made to the file by others later are not noticed.
  m_loaded = true;
  NotificationFileRead read = ReadNotificationFile(m_file);
  if (read.ok) {
    m_contents = std::move(read.contents);
    return;
  }
  // Makes CancelAll and ReplaceAll write even if the empty list in memory already matches what
  // they want, so the unreadable file does get replaced.
  m_replace = true;
  engine::Log::Warning("Notifications file is unreadable (" + read.error +
                       "); it starts empty and is replaced at the next change");
}

void NotificationFile::Save() {
  // On failure the change stays in memory and m_replace keeps its value; callers learn of it only
  // through the log.
  std::string error;
  if (WriteNotificationFile(m_file, m_contents, error))
    m_replace = false;
  else
    engine::Log::Error("Notifications file " + m_file.string() + " not written: " + error);
}

void NotificationFile::RegisterChannel(const NotificationChannel& channel) {
  Load();
  // The id is the key: a known id is updated in place and keeps its position, so there is no
  // second entry. An identical channel causes no write, which is the usual case when the same
  // channel is registered at each start.
  auto same = std::find_if(m_contents.channels.begin(), m_contents.channels.end(),
                           [&](const NotificationChannel& c) { return c.id == channel.id; });
  if (same != m_contents.channels.end()) {
    if (*same == channel) return;
    *same = channel;
  } else {
    m_contents.channels.push_back(channel);
  }
  Save();
}

void NotificationFile::Schedule(const ScheduledNotification& notification) {
  Load();
  // No check for duplicates: scheduling the same notification twice stores it twice.
  m_contents.notifications.push_back(notification);
  Save();
}

void NotificationFile::CancelAll() {
  Load();
  // Nothing to cancel is no reason to touch a sound file.
  if (m_contents.notifications.empty() && !m_replace) return;
  m_contents.notifications.clear();
  Save();
}

void NotificationFile::ReplaceAll(const std::vector<ScheduledNotification>& notifications) {
  Load();
  // The comparison includes order, and the same entries in another order are written again.
  if (m_contents.notifications == notifications && !m_replace) return;
  m_contents.notifications = notifications;
  Save();
}

// Returns a copy, so later changes here do not affect the caller's list.
std::vector<ScheduledNotification> NotificationFile::Scheduled() const {
  Load();
  return m_contents.notifications;
}

std::vector<NotificationChannel> NotificationFile::Channels() const {
  Load();
  return m_contents.channels;
}

}  // namespace game
