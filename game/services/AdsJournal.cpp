/*
 * Appends ad records to a JSON Lines file and reads them back. Append opens the file on first use
 * and keeps the descriptor until the destructor closes it. Both Open and Append end a torn line
 * with a newline, so damage stays within one line, which Read then skips.
 */
#include "game/services/AdsJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>

#include "engine/json/JsonParse.h"
#include "engine/json/JsonWriter.h"

namespace game {

AdsJournal::~AdsJournal() {
  if (m_fd >= 0) ::close(m_fd);
}

std::string AdsJournal::NowUtc() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  // The text takes 20 characters and its terminator, so 32 is enough.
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
  line += '\n';
  return line;
}

// m_fd is set only once every step has worked, so after a failure the next Append tries again from
// the start.
bool AdsJournal::Open(std::string& error) {
  if (m_fd >= 0) return true;
  int fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = m_path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  // A line cut short by an earlier crash must not swallow the next one.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    // The append descriptor is write-only, so looking at the last byte takes a second one.
    int rd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    // Stays a newline if the byte can't be read, and then nothing is added to the file.
    char last = '\n';
    if (rd >= 0) {
      if (::pread(rd, &last, 1, st.st_size - 1) != 1) last = '\n';
      ::close(rd);
    }
    if (last != '\n' && ::write(fd, "\n", 1) != 1) {
      // The message is built before the close, which could change errno.
      error = m_path + ": cannot write: " + std::strerror(errno);
      ::close(fd);
      return false;
    }
  }
  m_fd = fd;
  return true;
}

bool AdsJournal::Append(const AdsRecord& record, std::string& error) {
  if (!Open(error)) return false;
  const std::string line = ToLine(record);
  // One write per line; O_APPEND puts it at the end even with a second writer.
  ssize_t n;
  // A call interrupted before it wrote anything returns -1 with EINTR, so repeating it can't
  // double the line.
  do {
    n = ::write(m_fd, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  // A short count, say 150 of 200 bytes, is a failure too: the rest isn't sent after it, since
  // another writer's line could land in between.
  if (n == static_cast<ssize_t>(line.size())) return true;
  error = m_path + (n < 0 ? std::string(": cannot write: ") + std::strerror(errno)
                          : std::string(": short write"));
  if (n > 0) {
    // Close the torn line so the next record starts on its own.
    (void)!::write(m_fd, "\n", 1);
  }
  return false;
}

std::vector<AdsRecord> AdsJournal::Read(const std::string& path) {
  std::vector<AdsRecord> out;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // A missing file ends the loop at once and gives an empty list.
  while (std::getline(in, line)) {
    // A last line without its newline was cut short.
    if (in.eof()) break;
    engine::JsonDocument doc = engine::Parse(line, path);
    if (!doc || !doc.Root().IsObject()) continue;
    const engine::JsonValue& o = doc.Root();
    auto text = [&](const char* key, std::string& to) {
      const engine::JsonValue* v = o.Find(key);
      if (!v || !v->IsString()) return false;
      to = v->AsString();
      return true;
    };
    AdsRecord r;
    const engine::JsonValue* revenue = o.Find("revenue");
    // All eight fields must be there with the right type, or the whole record is dropped; other
    // keys are ignored.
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
