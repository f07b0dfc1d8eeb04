#pragma once
// A parsed JSON node. Documents are small (level files, templates, settings),
// so a node simply owns its children; pass it by const reference.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class JsonKind { Null, Bool, Int, Float, String, Array, Object };

struct JsonMember;

class JsonValue {
 public:
  JsonValue() = default;  // null
  static JsonValue MakeBool(bool value);
  static JsonValue MakeInt(std::int64_t value);
  static JsonValue MakeFloat(double value);
  static JsonValue MakeString(std::string value);
  static JsonValue MakeArray();
  static JsonValue MakeObject();

  JsonKind Kind() const { return m_kind; }
  bool IsNull() const { return m_kind == JsonKind::Null; }
  bool IsBool() const { return m_kind == JsonKind::Bool; }
  bool IsNumber() const { return m_kind == JsonKind::Int || m_kind == JsonKind::Float; }
  // Integer-valued numbers only: literals without fraction or exponent, and
  // floats holding a whole value that fits 64 bits (10.0, 1e2).
  bool IsInt() const;
  bool IsString() const { return m_kind == JsonKind::String; }
  bool IsArray() const { return m_kind == JsonKind::Array; }
  bool IsObject() const { return m_kind == JsonKind::Object; }

  // Unchecked reads: the wrong kind gives false / 0 / "", AsInt saturates to
  // the int range. Loaders that must name bad input use JsonReader instead.
  bool AsBool() const { return m_kind == JsonKind::Bool && m_bool; }
  int AsInt() const;
  std::int64_t AsInt64() const;
  double AsFloat() const;
  const std::string& AsString() const;

  // Items of an array or members of an object; 0 for anything else.
  std::size_t Size() const;
  // Array item; a null value when out of range or not an array.
  const JsonValue& operator[](std::size_t index) const;
  // Object member by key (the last one when a key repeats), or null.
  const JsonValue* Find(std::string_view key) const;
  bool Has(std::string_view key) const { return Find(key) != nullptr; }

  // Document order; empty for other kinds.
  const std::vector<JsonValue>& Items() const { return m_items; }
  const std::vector<JsonMember>& Members() const { return m_members; }

  // Building (the parser and tests).
  void Append(JsonValue value);
  void AddMember(std::string key, JsonValue value);

 private:
  friend class JsonTextParser;  // builds documents in place

  JsonKind m_kind = JsonKind::Null;
  bool m_bool = false;
  std::int64_t m_int = 0;
  double m_float = 0.0;
  std::string m_string;
  std::vector<JsonValue> m_items;
  std::vector<JsonMember> m_members;
};

struct JsonMember {
  std::string key;
  JsonValue value;
};

// A short human form of a value for error messages: "x" (quoted, clipped),
// 3.7, true, null, an array, an object.
std::string DescribeJson(const JsonValue& value);

}  // namespace engine
