#pragma once
// ads.jsonl: the append-only record of ad revenue and attribution events,
// one JSON object per line:
//   {"time":"2026-12-25T01:50:00Z","kind":"revenue","unit_id":"...","network":"...",
//    "placement":"...","revenue":0.012,"currency":"USD","token":""}
// Each line goes to the file in one write, so a crash leaves at most one
// damaged last line; readers skip it, and the next append starts a fresh line.
#include <string>
#include <vector>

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
  explicit AdsJournal(std::string path) : m_path(std::move(path)) {}
  ~AdsJournal();
  AdsJournal(const AdsJournal&) = delete;
  AdsJournal& operator=(const AdsJournal&) = delete;

  // False (with the reason in `error`) when the line could not be written.
  bool Append(const AdsRecord& record, std::string& error);
  const std::string& Path() const { return m_path; }

  static std::string ToLine(const AdsRecord& record);  // with the newline
  // Every whole, well-formed line; damaged lines are skipped.
  static std::vector<AdsRecord> Read(const std::string& path);
  static std::string NowUtc();

 private:
  bool Open(std::string& error);

  std::string m_path;
  int m_fd = -1;
};

}  // namespace game
