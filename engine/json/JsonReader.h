#pragma once
// Checked reads for loaders. nlohmann's own conversions narrow silently
// (3.7 becomes 3, true becomes 1), so every field is read through here: the
// JSON type and the range are checked, and the first problem is kept with
// the place it was found.
//
//   JsonReader r("levels/012.json");
//   JsonPath at = JsonPath().Key("Quest");
//   if (!r.ReadInt(*v, at, level.Quest)) return r.Error();
#include <climits>
#include <string>
#include <string_view>

#include "engine/json/JsonPath.h"
#include "engine/json/JsonValue.h"

namespace engine {

class JsonReader {
 public:
  explicit JsonReader(std::string source) : m_source(std::move(source)) {}

  // Each returns true and writes out, or returns false, leaves out alone and
  // records the problem (only the first one is kept).
  bool ReadBool(const JsonValue& v, const JsonPath& at, bool& out);
  bool ReadInt(const JsonValue& v, const JsonPath& at, int& out, int min = INT_MIN,
               int max = INT_MAX);
  bool ReadInt64(const JsonValue& v, const JsonPath& at, long long& out);
  // Any number whose value fits a finite 32-bit float.
  bool ReadFloat(const JsonValue& v, const JsonPath& at, float& out);
  bool ReadDouble(const JsonValue& v, const JsonPath& at, double& out);
  bool ReadString(const JsonValue& v, const JsonPath& at, std::string& out);
  bool ExpectArray(const JsonValue& v, const JsonPath& at);
  bool ExpectObject(const JsonValue& v, const JsonPath& at);

  // Records a problem of the loader's own; always returns false.
  bool Fail(const JsonPath& at, std::string message);

  bool Ok() const { return !m_failed; }
  const JsonError& Error() const { return m_error; }
  const std::string& Source() const { return m_source; }

 private:
  bool Expected(const JsonValue& v, const JsonPath& at, std::string_view what);

  std::string m_source;
  JsonError m_error;
  bool m_failed = false;
};

}  // namespace engine
