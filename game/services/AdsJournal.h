#pragma once
// ads.jsonl: the append-only record of ad revenue and attribution events,
// one JSON object per line:
//   {"time":"2026-12-25T01:50:00Z","kind":"revenue","unit_id":"...","network":"...",
//    "placement":"...","revenue":0.012,"currency":"USD","token":""}
// Each line goes to the file in one write, so a crash leaves at most one
// damaged last line; readers skip it, and the next append starts a fresh line.
#include <string>
#include <vector>

#include "engine/base/AppendFile.h"

namespace game {

struct AdsRecord {
  std::string time;  // UTC, ISO 8601
  std::string kind;  // "event" (an attribution token) or "revenue"
  std::string unitId;
  std::string network;
  std::string placement;
  double revenue = 0;
  std::string currency;
  std::string token;
};

class AdsJournal {
 public:
  explicit AdsJournal(std::string path, engine::AppendFile::Rotation rotation = {})
      : m_path(std::move(path)), m_file(m_path, rotation) {}

  // False when the line could not be written; the reason is in `error` the first time only,
  // so that a file the game cannot use is reported once, not at every ad.
  bool Append(const AdsRecord& record, std::string& error);
  const std::string& Path() const { return m_path; }

  static std::string ToLine(const AdsRecord& record);  // with the newline
  // Every whole, well-formed line; damaged lines are skipped, and a file that is no regular
  // file or too large reads as empty.
  static std::vector<AdsRecord> Read(const std::string& path);
  static std::string NowUtc();

 private:
  std::string m_path;
  engine::AppendFile m_file;
  bool m_failed = false;
};

}  // namespace game
