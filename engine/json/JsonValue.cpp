/*
 * Holds a JSON node as a kind tag with a separate slot for each sort of content. The factories set
 * the tag and its slot, and the typed reads look at the tag before trusting a slot. Int and Float
 * stay distinct kinds, but IsInt, AsInt64 and AsFloat bridge them, so callers need not care how a
 * number was spelled.
 */
#include "engine/json/JsonValue.h"

#include <cmath>
#include <limits>

#include "engine/json/JsonWriter.h"

namespace engine {
namespace {
// 2^63: the first double past the int64 range.
constexpr double kInt64Bound = 9223372036854775808.0;

// The upper bound is exclusive because 2^63 does not fit, while -2^63 does. NaN fails the first
// comparison; an infinity passes it but fails a bound.
bool WholeInInt64(double v) { return std::trunc(v) == v && v >= -kInt64Bound && v < kInt64Bound; }
}  // namespace

JsonValue JsonValue::MakeBool(bool value) {
  JsonValue v;
  v.m_kind = JsonKind::Bool;
  v.m_bool = value;
  return v;
}
JsonValue JsonValue::MakeInt(std::int64_t value) {
  JsonValue v;
  v.m_kind = JsonKind::Int;
  v.m_int = value;
  return v;
}
JsonValue JsonValue::MakeFloat(double value) {
  JsonValue v;
  v.m_kind = JsonKind::Float;
  v.m_float = value;
  return v;
}
JsonValue JsonValue::MakeString(std::string value) {
  JsonValue v;
  v.m_kind = JsonKind::String;
  v.m_string = std::move(value);
  return v;
}
JsonValue JsonValue::MakeArray() {
  JsonValue v;
  v.m_kind = JsonKind::Array;
  return v;
}
JsonValue JsonValue::MakeObject() {
  JsonValue v;
  v.m_kind = JsonKind::Object;
  return v;
}

bool JsonValue::IsInt() const {
  return m_kind == JsonKind::Int || (m_kind == JsonKind::Float && WholeInInt64(m_float));
}

std::int64_t JsonValue::AsInt64() const {
  if (m_kind == JsonKind::Int) return m_int;
  // Casting NaN or an out-of-range double to an integer is undefined, so those cases are settled
  // before the cast. 1e300 gives the int64 maximum, 3.7 is cut to 3.
  if (m_kind != JsonKind::Float || std::isnan(m_float)) return 0;
  if (m_float >= kInt64Bound) return std::numeric_limits<std::int64_t>::max();
  if (m_float < -kInt64Bound) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(m_float);
}

int JsonValue::AsInt() const {
  std::int64_t v = AsInt64();
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

double JsonValue::AsFloat() const {
  if (m_kind == JsonKind::Float) return m_float;
  if (m_kind == JsonKind::Int) return static_cast<double>(m_int);
  return 0.0;
}

const std::string& JsonValue::AsString() const {
  // Static, so the returned reference outlives the call.
  static const std::string kEmpty;
  return m_kind == JsonKind::String ? m_string : kEmpty;
}

std::size_t JsonValue::Size() const {
  if (m_kind == JsonKind::Array) return m_items.size();
  if (m_kind == JsonKind::Object) return m_members.size();
  return 0;
}

const JsonValue& JsonValue::operator[](std::size_t index) const {
  static const JsonValue kNull;
  return index < m_items.size() ? m_items[index] : kNull;
}

const JsonValue* JsonValue::Find(std::string_view key) const {
  // Searched from the back so that the last of repeated keys wins: with a=1 then a=2, Find gives
  // 2, though Size and Members still show both. The pointer aims into m_members, so a later
  // AddMember can leave it dangling.
  for (auto it = m_members.rbegin(); it != m_members.rend(); ++it)
    if (it->key == key) return &it->value;
  return nullptr;
}

void JsonValue::Append(JsonValue value) {
  m_kind = JsonKind::Array;
  m_items.push_back(std::move(value));
}

void JsonValue::AddMember(std::string key, JsonValue value) {
  m_kind = JsonKind::Object;
  m_members.push_back({std::move(key), std::move(value)});
}

std::string DescribeJson(const JsonValue& value) {
  constexpr std::size_t kClip = 40;
  switch (value.Kind()) {
    case JsonKind::Array:
      return "an array";
    case JsonKind::Object:
      return "an object";
    case JsonKind::String:
      if (value.AsString().size() > kClip) {
        const std::string& text = value.AsString();
        // text[cut] is the first byte left out. While it is a UTF-8 continuation byte the cut
        // moves back, so no character is split: with a three-byte character at bytes 39 to 41, the
        // cut goes from 40 to 39.
        std::size_t cut = kClip;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        JsonWriter w;
        w.String(std::string_view(text).substr(0, cut));
        std::string s = w.Take();
        // The written text ends with the closing quote, so the dots go in just before it.
        s.insert(s.size() - 1, "...");
        return s;
      }
      [[fallthrough]];
    default: {
      JsonWriter w;
      w.Value(value);
      return w.Take();
    }
  }
}

}  // namespace engine
