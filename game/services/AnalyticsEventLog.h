#pragma once
// The analytics stand-in's record: one JSON object per line in an append-only file,
//   {"time":"2026-12-25 02:00:00 +0100","session":"5f0c...","name":"Init_Level_1","parameters":{}}
// User properties are lines named "user_property" whose parameters hold the one property.
// Every line goes out in a single write, so a crash can only cut the last line short; the
// reader skips lines that do not parse, and an appender that finds the file ending mid-line
// first closes that line so its own stay whole.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/base/AppendFile.h"
#include "engine/json/JsonValue.h"

namespace game {

struct AnalyticsParameter {
  std::string name;
  std::variant<std::int64_t, double, std::string> value;
};

class AnalyticsEventLog {
 public:
  static constexpr std::string_view UserPropertyLine = "user_property";

  // An empty path keeps nothing. A file the game cannot use (a link, a FIFO, a folder) is
  // reported once and the game goes on without it.
  AnalyticsEventLog(std::filesystem::path file, std::string session,
                    engine::AppendFile::Rotation rotation = {});
  AnalyticsEventLog(const AnalyticsEventLog&) = delete;
  AnalyticsEventLog& operator=(const AnalyticsEventLog&) = delete;

  void Append(std::string_view time, std::string_view name,
              std::span<const AnalyticsParameter> parameters);
  const std::filesystem::path& File() const { return m_file; }

  struct Record {
    std::string time;
    std::string session;
    std::string name;
    engine::JsonValue parameters;  // an object
  };
  struct Contents {
    std::vector<Record> records;
    int skipped = 0;  // damaged lines left out
  };
  // Every whole record of a file; a missing file, or one that is no regular file or too
  // large, has none.
  static Contents Read(const std::filesystem::path& file);

 private:
  std::filesystem::path m_file;
  std::string m_session;
  std::mutex m_mutex;  // events may come from any thread
  engine::AppendFile m_out;
  bool m_failed = false;
};

}  // namespace game
