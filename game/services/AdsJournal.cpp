/*
 * Writes ad records as one JSON object per line and reads them back. Append turns a record into
 * text with ToLine and hands it to the journal's file; Read parses a file line by line and keeps
 * only records that have each of the keys ToLine writes. Renaming a key in ToLine alone would make
 * Read drop every new line.
 */
#include "game/services/AdsJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <sstream>

#include "engine/base/FileRead.h"
#include "engine/json/JsonParse.h"
#include "engine/json/JsonWriter.h"

namespace game {

std::string AdsJournal::NowUtc() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string AdsJournal::ToLine(const AdsRecord& r) {
  engine::JsonWriter w;
  w.BeginObject();
  w.Key("time").String(r.time);
  w.Key("kind").String(r.kind);
  w.Key("unit_id").String(r.unitId);
  w.Key("network").String(r.network);
  w.Key("placement").String(r.placement);
  w.Key("revenue").Float(r.revenue);
  w.Key("currency").String(r.currency);
  w.Key("token").String(r.token);
  w.EndObject();
  std::string line = w.Take();
  // Read takes a line without this newline for a damaged one and drops it.
  line += '\n';
  return line;
}

bool AdsJournal::Append(const AdsRecord& record, std::string& error) {
  std::string why;
  if (m_file.Append(ToLine(record), why)) return true;
  // m_failed is never cleared, so a failure that follows a later success also leaves `error`
  // untouched.
  if (!m_failed) error = why;
  m_failed = true;
  return false;
}

std::vector<AdsRecord> AdsJournal::Read(const std::string& path) {
  std::vector<AdsRecord> out;
  std::string text, error;
  if (!engine::ReadFileCapped(path, engine::kMaxJournalReadBytes, text, error)) return out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // A last line without its newline was cut short.
    if (in.eof()) break;
    engine::JsonDocument doc = engine::Parse(line, path);
    if (!doc || !doc.Root().IsObject()) continue;
    const engine::JsonValue& o = doc.Root();
    // False for a missing key or a value that is not a string; an empty string passes, so a record
    // may leave fields blank.
    auto text = [&](const char* key, std::string& to) {
      const engine::JsonValue* v = o.Find(key);
      if (!v || !v->IsString()) return false;
      to = v->AsString();
      return true;
    };
    AdsRecord r;
    const engine::JsonValue* revenue = o.Find("revenue");
    // One bad field drops the whole record, and revenue must be a number even where it is 0.
    if (!text("time", r.time) || !text("kind", r.kind) || !text("unit_id", r.unitId) ||
        !text("network", r.network) || !text("placement", r.placement) ||
        !text("currency", r.currency) || !text("token", r.token) || !revenue ||
        !revenue->IsNumber())
      continue;
    r.revenue = revenue->AsFloat();
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace game
