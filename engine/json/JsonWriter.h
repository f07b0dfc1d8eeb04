#pragma once
// Streams JSON text: keys stay in the order they are written, floats come out
// in their shortest exact form, strings are escaped. Compact by default;
// pretty output indents nested containers.
//
//   JsonWriter w(true);
//   w.BeginObject().Key("PlayerStat").Int(7).Key("Castles").BeginArray().EndArray().EndObject();
//   std::string text = w.Take();
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonValue;

class JsonWriter {
 public:
  explicit JsonWriter(bool pretty = false, int indent = 2);

  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  // Inside an object, before each value.
  JsonWriter& Key(std::string_view key);

  JsonWriter& Null();
  JsonWriter& Bool(bool value);
  JsonWriter& Int(std::int64_t value);
  // Shortest text that reads back to the same value; NaN and infinities,
  // which JSON cannot hold, are written as null.
  JsonWriter& Float(double value);
  JsonWriter& Float(float value);
  JsonWriter& String(std::string_view value);
  // A whole parsed value, members in document order.
  JsonWriter& Value(const JsonValue& value);

  const std::string& Text() const { return m_out; }
  std::string Take();

 private:
  struct Level {
    bool object;
    int count;
  };
  void BeforeValue();
  void NewLine(std::size_t depth);
  void WriteEscaped(std::string_view value);

  std::string m_out;
  std::vector<Level> m_stack;
  bool m_pretty;
  int m_indent;
  bool m_afterKey = false;
};

}  // namespace engine
