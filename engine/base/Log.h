#pragma once
// Plain log lines with a level and no prefixes. Tests capture lines with
// LogCapture; the app writes them to stderr.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);
// Silences the default stderr sink (bots and benchmarks).
void SetQuiet(bool quiet);
}  // namespace Log

// Collects every line written while it lives (nests; the innermost wins).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return m_lines; }
  bool Contains(std::string_view text) const;
  std::size_t Count(LogLevel level) const;
  void Clear() { m_lines.clear(); }

 private:
  friend void Log::Write(LogLevel, std::string_view);
  std::vector<LogLine> m_lines;
  LogCapture* m_previous;
};

}  // namespace engine
