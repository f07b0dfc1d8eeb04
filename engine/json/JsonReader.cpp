/*
 * Turns parsed JSON nodes into typed values for loaders, checking the kind and, where needed, the
 * range before anything is written. A failed read ends in Fail, either directly or through
 * Expected, which words the message with DescribeJson. The failed state lasts for the reader's
 * whole life, but later reads still run and may still write their outputs, so a loader can read
 * many fields and test Ok once at the end.
 */
#include "engine/json/JsonReader.h"

#include <cmath>
#include <limits>

namespace engine {

bool JsonReader::Fail(const JsonPath& at, std::string message) {
  if (!m_failed) {
    m_failed = true;
    m_error = {m_source, at.Text(), std::move(message)};
  }
  return false;
}

bool JsonReader::Expected(const JsonValue& v, const JsonPath& at, std::string_view what) {
  return Fail(at, "expected " + std::string(what) + ", got " + DescribeJson(v));
}

bool JsonReader::ReadBool(const JsonValue& v, const JsonPath& at, bool& out) {
  if (!v.IsBool()) return Expected(v, at, "true or false");
  out = v.AsBool();
  return true;
}

bool JsonReader::ReadInt(const JsonValue& v, const JsonPath& at, int& out, int min, int max) {
  if (!v.IsInt()) return Expected(v, at, "a whole number");
  // IsInt also accepts a float holding a whole value, so 10.0 reads as 10. The range is compared
  // in 64 bits, before the cast: 3000000000 is refused instead of wrapping.
  long long value = v.AsInt64();
  if (value < min || value > max) {
    return Fail(at, "expected a whole number from " + std::to_string(min) + " to " +
                        std::to_string(max) + ", got " + DescribeJson(v));
  }
  out = static_cast<int>(value);
  return true;
}

bool JsonReader::ReadInt64(const JsonValue& v, const JsonPath& at, long long& out) {
  if (!v.IsInt()) return Expected(v, at, "a whole number");
  out = v.AsInt64();
  return true;
}

bool JsonReader::ReadFloat(const JsonValue& v, const JsonPath& at, float& out) {
  if (!v.IsNumber()) return Expected(v, at, "a number");
  double value = v.AsFloat();
  // Written as a negated <= so that NaN, which fails every ordered comparison, is refused too.
  if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max())))
    return Fail(at, "number out of range: " + DescribeJson(v));
  out = static_cast<float>(value);
  return true;
}

bool JsonReader::ReadDouble(const JsonValue& v, const JsonPath& at, double& out) {
  if (!v.IsNumber()) return Expected(v, at, "a number");
  out = v.AsFloat();
  return true;
}

bool JsonReader::ReadString(const JsonValue& v, const JsonPath& at, std::string& out) {
  if (!v.IsString()) return Expected(v, at, "a string");
  out = v.AsString();
  return true;
}

bool JsonReader::ExpectArray(const JsonValue& v, const JsonPath& at) {
  return v.IsArray() || Expected(v, at, "an array");
}

bool JsonReader::ExpectObject(const JsonValue& v, const JsonPath& at) {
  return v.IsObject() || Expected(v, at, "an object");
}

}  // namespace engine
