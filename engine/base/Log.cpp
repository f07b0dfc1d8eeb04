#include "engine/base/Log.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <mutex>

#include "engine/base/AppendFile.h"

namespace engine {
namespace {
LogCapture* g_capture = nullptr;
LogLevel g_terminal = LogLevel::Warning;
bool g_quiet = false;
// Lines may come from a worker thread (the analytics service's completions).
std::mutex g_mutex;

struct LogFile {
  std::unique_ptr<AppendFile> file;
  std::uintmax_t written = 0;
  std::uintmax_t maxBytes = 0;
  std::string line;  // reused, so a line costs no allocation once it is large enough
};
LogFile g_file;

void Terminal(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
}

// Under the lock.
void ToFile(std::string_view text) {
  if (!g_file.file) return;
  std::string error;
  if (g_file.written + text.size() + 1 > g_file.maxBytes) {
    // One last line says why the file ends here.
    g_file.file->Append("The log file is full: later lines of this run are not kept\n", error);
    g_file.file.reset();
    return;
  }
  g_file.line.assign(text);
  g_file.line += '\n';
  if (!g_file.file->Append(g_file.line, error)) {
    Terminal("The log file stops here: " + error);
    g_file.file.reset();
    return;
  }
  g_file.written += g_file.line.size();
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_capture) {
    g_capture->m_lines.push_back({level, std::string(text)});
    return;
  }
  ToFile(text);
  if (level < g_terminal || (g_quiet && level == LogLevel::Info)) return;
  Terminal(text);
}
void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::SetTerminalLevel(LogLevel level) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_terminal = level;
}
LogLevel Log::TerminalLevel() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_terminal;
}
void Log::SetQuiet(bool quiet) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_quiet = quiet;
}

bool Log::OpenFile(const std::filesystem::path& file, const FileOptions& options,
                   std::string& error) {
  std::unique_lock<std::mutex> lock(g_mutex);
  g_file.file.reset();
  const int older = options.keepRuns > 1 ? options.keepRuns - 1 : 0;
  auto next = std::make_unique<AppendFile>(
      file, AppendFile::Rotation{static_cast<std::uintmax_t>(-1), older});
  // The last run's file moves down the line; lstat: a link counts as a file left there.
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0) next->Rotate();
  // An empty line opens the file now, so a file that cannot be used is known at once.
  if (!next->Append("", error)) {
    lock.unlock();
    Warning("The log file is not kept this run: " + error);
    return false;
  }
  g_file.file = std::move(next);
  g_file.written = 0;
  g_file.maxBytes = options.maxBytes;
  return true;
}

void Log::CloseFile() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_file.file.reset();
}

std::filesystem::path Log::FilePath() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_file.file ? g_file.file->Path() : std::filesystem::path();
}

LogCapture::LogCapture() : m_previous(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = m_previous; }

bool LogCapture::Contains(std::string_view text) const {
  for (const auto& l : m_lines)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}
std::size_t LogCapture::Count(LogLevel level) const {
  std::size_t n = 0;
  for (const auto& l : m_lines) n += l.level == level;
  return n;
}

}  // namespace engine
