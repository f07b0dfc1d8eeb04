/*
 * Appends JSON text to one string, using a stack of open containers to place commas and line
 * breaks. Each value passes through BeforeValue, which writes the separator, unless Key has just
 * written it and set m_afterKey. The nesting is not checked: the caller must pair each Begin with
 * its own End and give every value inside an object a key. Take hands over the text and resets the
 * writer for another document.
 */
#include "engine/json/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <type_traits>

#include "engine/json/JsonValue.h"

namespace engine {

JsonWriter::JsonWriter(bool pretty, int indent) : m_pretty(pretty), m_indent(indent) {}

void JsonWriter::NewLine(std::size_t depth) {
  if (!m_pretty) return;
  m_out.push_back('\n');
  // With an indent of 2, depth 2 gives four spaces.
  m_out.append(depth * static_cast<std::size_t>(m_indent), ' ');
}

void JsonWriter::BeforeValue() {
  // Key has already counted the member and written its comma and line break, so the value follows
  // on the same line.
  if (m_afterKey) {
    m_afterKey = false;
    return;
  }
  if (m_stack.empty()) return;
  Level& top = m_stack.back();
  // The count goes up for the first item too, which gets no comma; the End methods later use it to
  // tell an empty container from a filled one.
  if (top.count++ > 0) m_out.push_back(',');
  NewLine(m_stack.size());
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  if (!m_stack.empty()) {
    Level& top = m_stack.back();
    if (top.count++ > 0) m_out.push_back(',');
    NewLine(m_stack.size());
  }
  WriteEscaped(key);
  m_out.push_back(':');
  if (m_pretty) m_out.push_back(' ');
  m_afterKey = true;
  return *this;
}

JsonWriter& JsonWriter::BeginObject() {
  // Must come before the push, so that the comma and the indent belong to the parent container.
  BeforeValue();
  m_out.push_back('{');
  m_stack.push_back({true, 0});
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  BeforeValue();
  m_out.push_back('[');
  m_stack.push_back({false, 0});
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  if (m_stack.empty()) return *this;
  bool any = m_stack.back().count > 0;
  // Popped before the line break, so the closing brace lines up with the parent's depth. An empty
  // object gets no break and stays {}.
  m_stack.pop_back();
  if (any) NewLine(m_stack.size());
  m_out.push_back('}');
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  if (m_stack.empty()) return *this;
  bool any = m_stack.back().count > 0;
  m_stack.pop_back();
  if (any) NewLine(m_stack.size());
  m_out.push_back(']');
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  m_out += "null";
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  m_out += value ? "true" : "false";
  return *this;
}

namespace {
// Shortest text that reads back to the same value (per its own type).
template <class T>
void AppendNumber(std::string& out, T value) {
  // "-0" would read back as the integer 0, which has no sign.
  if constexpr (std::is_floating_point_v<T>) {
    if (value == 0 && std::signbit(value)) {
      out += "-0.0";
      return;
    }
  }
  // Room for the longest results, 24 characters for a double and 20 for a 64-bit integer, so the
  // error code needs no check. to_chars ignores the locale, so the decimal mark is a point.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}
}  // namespace

JsonWriter& JsonWriter::Int(std::int64_t value) {
  BeforeValue();
  AppendNumber(m_out, value);
  return *this;
}

JsonWriter& JsonWriter::Float(double value) {
  // Null does its own BeforeValue, so this test has to come first; otherwise the separator would
  // be written twice.
  if (!std::isfinite(value)) return Null();
  BeforeValue();
  AppendNumber(m_out, value);
  return *this;
}

JsonWriter& JsonWriter::Float(float value) {
  if (!std::isfinite(value)) return Null();
  BeforeValue();
  // Kept as a float on purpose: 0.1f is written as 0.1, while widening it to double first would
  // give 0.10000000149011612.
  AppendNumber(m_out, value);
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
  BeforeValue();
  WriteEscaped(value);
  return *this;
}

void JsonWriter::WriteEscaped(std::string_view value) {
  static constexpr char kHex[] = "0123456789abcdef";
  m_out.push_back('"');
  for (char c : value) {
    switch (c) {
      case '"':
        m_out += "\\\"";
        break;
      case '\\':
        m_out += "\\\\";
        break;
      case '\b':
        m_out += "\\b";
        break;
      case '\f':
        m_out += "\\f";
        break;
      case '\n':
        m_out += "\\n";
        break;
      case '\r':
        m_out += "\\r";
        break;
      case '\t':
        m_out += "\\t";
        break;
      default:
        // Compared as unsigned because UTF-8 bytes from 0x80 up are negative where char is signed,
        // and would be taken for control characters. They pass through unchanged.
        if (static_cast<unsigned char>(c) < 0x20) {
          m_out += "\\u00";
          m_out.push_back(kHex[(c >> 4) & 0xF]);
          m_out.push_back(kHex[c & 0xF]);
        } else {
          m_out.push_back(c);
        }
    }
  }
  m_out.push_back('"');
}

JsonWriter& JsonWriter::Value(const JsonValue& value) {
  switch (value.Kind()) {
    case JsonKind::Null:
      return Null();
    case JsonKind::Bool:
      return Bool(value.AsBool());
    case JsonKind::Int:
      return Int(value.AsInt64());
    case JsonKind::Float:
      return Float(value.AsFloat());
    case JsonKind::String:
      return String(value.AsString());
    case JsonKind::Array:
      BeginArray();
      for (const JsonValue& item : value.Items()) Value(item);
      return EndArray();
    case JsonKind::Object:
      BeginObject();
      // Key leaves m_afterKey set, so the nested Value adds no second comma. Recursion goes as
      // deep as the document nests.
      for (const JsonMember& m : value.Members()) Key(m.key).Value(m.value);
      return EndObject();
  }
  return *this;
}

std::string JsonWriter::Take() {
  std::string out = std::move(m_out);
  // A moved-from string has unspecified content, so it is cleared explicitly. The pretty and
  // indent settings stay.
  m_out.clear();
  m_stack.clear();
  m_afterKey = false;
  return out;
}

}  // namespace engine
