/*
 * Sends each line either to the innermost live LogCapture or to stderr, not to both. The level
 * helpers funnel into Write, whose mutex stops lines of different threads from mixing. Captures
 * form a stack through m_previous, so they must be destroyed in reverse order of construction.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
LogCapture* g_capture = nullptr;
bool g_quiet = false;
// Lines may come from a worker thread (the analytics service's completions).
std::mutex g_mutex;
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_capture) {
    g_capture->m_lines.push_back({level, std::string(text)});
    return;
  }
  // Quiet drops only Info; warnings and errors still reach stderr. Captured lines have returned
  // above, so quiet does not affect them.
  if (g_quiet && level == LogLevel::Info) return;
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
}
void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::SetQuiet(bool quiet) { g_quiet = quiet; }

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
