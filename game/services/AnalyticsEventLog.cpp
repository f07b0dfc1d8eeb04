/*
 * Writes analytics events as JSON lines from any thread and reads them back. Append builds a line,
 * then takes the mutex, lets Open get the file ready on first use and writes. The first failure to
 * open or write is logged once and sets m_failed, after which this object drops its events
 * quietly. Read works on a file by itself and needs no log object.
 */
#include "game/services/AnalyticsEventLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/json/JsonParse.h"
#include "engine/json/JsonWriter.h"

namespace game {

AnalyticsEventLog::AnalyticsEventLog(std::filesystem::path file, std::string session)
    : m_file(std::move(file)), m_session(std::move(session)) {}

AnalyticsEventLog::~AnalyticsEventLog() {
  if (m_fd >= 0) ::close(m_fd);
}

// Call with m_mutex held, as it changes m_fd and m_failed.
bool AnalyticsEventLog::Open() {
  if (m_fd >= 0) return true;
  // After a failure the file isn't tried again, which keeps a full disk from logging a warning per
  // event.
  if (m_failed || m_file.empty()) return false;
  m_fd = ::open(m_file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (m_fd < 0) {
    m_failed = true;
    engine::Log::Warning("Analytics events are not kept: cannot open " + m_file.string() + ": " +
                         std::strerror(errno));
    return false;
  }
  // A line cut short by an earlier crash is closed here, so ours start on a line of their own.
  struct stat st {};
  if (::fstat(m_fd, &st) == 0 && st.st_size > 0) {
    int rd = ::open(m_file.c_str(), O_RDONLY | O_CLOEXEC);
    // An unreadable last byte counts as a newline, so nothing is added on a guess.
    char last = '\n';
    if (rd >= 0) {
      if (::pread(rd, &last, 1, st.st_size - 1) != 1) last = '\n';
      ::close(rd);
    }
    if (last != '\n' && ::write(m_fd, "\n", 1) != 1) {
      // Nothing more to do: the reader skips the joined line.
    }
  }
  return true;
}

namespace {

void WriteParameter(engine::JsonWriter& w, const AnalyticsParameter& p) {
  w.Key(p.name);
  // The variant's type picks the JSON form, so a whole number stays an integer rather than
  // becoming a float.
  if (auto* i = std::get_if<std::int64_t>(&p.value)) {
    w.Int(*i);
  } else if (auto* d = std::get_if<double>(&p.value)) {
    w.Float(*d);
  } else {
    w.String(std::get<std::string>(p.value));
  }
}

}  // namespace

void AnalyticsEventLog::Append(std::string_view time, std::string_view name,
                               std::span<const AnalyticsParameter> parameters) {
  // Checked before any line is built, so a log without a path costs next to nothing.
  if (m_file.empty()) return;
  engine::JsonWriter w;
  w.BeginObject().Key("time").String(time).Key("session").String(m_session);
  w.Key("name").String(name).Key("parameters").BeginObject();
  for (const AnalyticsParameter& p : parameters) WriteParameter(w, p);
  w.EndObject().EndObject();
  std::string line = w.Take();
  line += '\n';
  // The line is already complete here; the lock covers only the opening and the write.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!Open()) return;
  // One call per line: the kernel appends it whole or, on a crash, cuts only this line.
  ssize_t n = ::write(m_fd, line.data(), line.size());
  // A short write counts as a failure as well. The torn end stays in the file until a later log
  // object opens it and closes the line.
  if (n != static_cast<ssize_t>(line.size()) && !m_failed) {
    m_failed = true;
    engine::Log::Warning("Analytics events are not kept: writing " + m_file.string() + " failed");
    ::close(m_fd);
    m_fd = -1;
  }
}

AnalyticsEventLog::Contents AnalyticsEventLog::Read(const std::filesystem::path& file) {
  Contents out;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // Empty lines are passed over and not counted as damage.
    if (line.empty()) continue;
    engine::JsonDocument doc = engine::Parse(line, file.string());
    const engine::JsonValue& root = doc.Root();
    const engine::JsonValue* time = root.Find("time");
    const engine::JsonValue* session = root.Find("session");
    const engine::JsonValue* name = root.Find("name");
    const engine::JsonValue* params = root.Find("parameters");
    // Unlike the ads journal's reader, this one keeps a last line without its newline if it parses
    // whole.
    if (!doc || !time || !time->IsString() || !session || !session->IsString() || !name ||
        !name->IsString() || !params || !params->IsObject()) {
      ++out.skipped;
      continue;
    }
    out.records.push_back({time->AsString(), session->AsString(), name->AsString(), *params});
  }
  return out;
}

}  // namespace game
