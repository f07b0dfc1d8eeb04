/*
 * Turns each event into one JSON line at the end of a file, and reads such a file back into
 * records. Append builds its line on the calling thread before it takes the lock; the lock covers
 * the failure flag and the write, so lines from several threads do not mix. Read is static and
 * shares no state with an appender: it works from the path alone and judges each line by itself.
 */
#include "game/services/AnalyticsEventLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "engine/base/FileRead.h"
#include "engine/base/Log.h"
#include "engine/json/JsonParse.h"
#include "engine/json/JsonWriter.h"

namespace game {

// m_out is built from the member m_file because the parameter has been moved from by then. This
// relies on m_file being declared before m_out.
AnalyticsEventLog::AnalyticsEventLog(std::filesystem::path file, std::string session,
                                     engine::AppendFile::Rotation rotation)
    : m_file(std::move(file)), m_session(std::move(session)), m_out(m_file, rotation) {}

namespace {

void WriteParameter(engine::JsonWriter& w, const AnalyticsParameter& p) {
  w.Key(p.name);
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
  if (m_file.empty()) return;
  engine::JsonWriter w;
  w.BeginObject().Key("time").String(time).Key("session").String(m_session);
  w.Key("name").String(name).Key("parameters").BeginObject();
  for (const AnalyticsParameter& p : parameters) WriteParameter(w, p);
  w.EndObject().EndObject();
  std::string line = w.Take();
  line += '\n';
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_failed) return;
  // One call per line: the kernel appends it whole or, on a crash, cuts only this line.
  std::string error;
  if (!m_out.Append(line, error)) {
    // The flag is not reset, so the first failed write ends logging for this object and the
    // warning appears once.
    m_failed = true;
    engine::Log::Warning("Analytics events are not kept this run: " + error);
  }
}

AnalyticsEventLog::Contents AnalyticsEventLog::Read(const std::filesystem::path& file) {
  Contents out;
  std::string text, error;
  if (!engine::ReadFileCapped(file.string(), engine::kMaxJournalReadBytes, text, error)) return out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    engine::JsonDocument doc = engine::Parse(line, file.string());
    const engine::JsonValue& root = doc.Root();
    const engine::JsonValue* time = root.Find("time");
    const engine::JsonValue* session = root.Find("session");
    const engine::JsonValue* name = root.Find("name");
    const engine::JsonValue* params = root.Find("parameters");
    if (!doc || !time || !time->IsString() || !session || !session->IsString() || !name ||
        !name->IsString() || !params || !params->IsObject()) {
      // One bad line costs only itself: two whole lines followed by a cut third give two records
      // and skipped = 1. Empty lines are not counted.
      ++out.skipped;
      continue;
    }
    out.records.push_back({time->AsString(), session->AsString(), name->AsString(), *params});
  }
  return out;
}

}  // namespace game
