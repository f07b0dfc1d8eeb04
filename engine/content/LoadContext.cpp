/*
 * Counts a content error, logs its text, then moves it into the list the caller owns.
 */
#include "engine/content/LoadContext.h"

#include "engine/base/Log.h"

namespace engine::content {

bool LoadContext::Fail(std::string path, std::string message) {
  ++m_failures;
  ContentError e{m_file, std::move(path), std::move(message)};
  Log::Error(e.ToString());
  m_errors.push_back(std::move(e));
  return false;
}

}  // namespace engine::content
