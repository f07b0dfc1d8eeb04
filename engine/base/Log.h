#pragma once
// Plain log lines with a level and no prefixes. Tests capture lines with
// LogCapture. Otherwise a line goes to the terminal (stderr) when its level
// is at or above the terminal's (warnings and errors unless the run asked for
// more), and every line goes to the log file once one is open.
#include <cstdint>
#include <filesystem>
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

// The lowest level the terminal shows; Warning by default (--verbose: Info).
void SetTerminalLevel(LogLevel level);
LogLevel TerminalLevel();
// Keeps info lines off the terminal whatever its level (bots and benchmarks).
void SetQuiet(bool quiet);

// The run's log file, which takes every line. The file a previous run left becomes
// <file>.1 (that one .2, and so on), so the last `keepRuns` runs are kept, this one
// included. Never follows a link or waits on a FIFO; a run whose file cannot be used
// logs one warning and keeps to the terminal. A run's file stops at `maxBytes`.
struct FileOptions {
  int keepRuns = 5;
  std::uintmax_t maxBytes = std::uintmax_t{8} << 20;
};
bool OpenFile(const std::filesystem::path& file, const FileOptions& options, std::string& error);
inline bool OpenFile(const std::filesystem::path& file, std::string& error) {
  return OpenFile(file, FileOptions{}, error);
}
void CloseFile();
// The open log file, or empty.
std::filesystem::path FilePath();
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
