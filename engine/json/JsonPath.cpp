/*
 * Extends a path by copying the parent's text, so one parent serves many children, and joins error
 * parts into one line.
 */
#include "engine/json/JsonPath.h"

#include <charconv>

namespace engine {

JsonPath JsonPath::Key(std::string_view key) const {
  JsonPath p;
  p.m_text.reserve(m_text.size() + key.size() + 1);
  p.m_text = m_text;
  // The root is empty, so its keys get no leading dot: Quest, then Quest.name.
  if (!p.m_text.empty()) p.m_text.push_back('.');
  p.m_text.append(key);
  return p;
}

JsonPath JsonPath::Index(std::size_t index) const {
  // Every node a loader walks gets one, so no temporary string and one allocation at most.
  char digits[24];
  // A 64-bit index has at most 20 digits, so the buffer suffices.
  const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
  JsonPath p;
  p.m_text.reserve(m_text.size() + static_cast<std::size_t>(end - digits) + 2);
  p.m_text = m_text;
  p.m_text.push_back('[');
  p.m_text.append(digits, end);
  p.m_text.push_back(']');
  return p;
}

std::string JsonError::ToString() const {
  std::string out = source;
  if (!path.empty()) {
    if (!out.empty()) out += ": ";
    out += path;
  }
  if (!message.empty()) {
    if (!out.empty()) out += ": ";
    out += message;
  }
  return out;
}

}  // namespace engine
