/*
 * Turns JSON text into a JsonValue tree or a readable error. Parse tries the fast ParseWellFormed
 * first and hands refused text to ParseExplained, where nlohmann's SAX events drive TreeBuilder.
 * When that stops, a byte offset is turned into line and column and put in front of a trimmed
 * reason. ParseFile adds a size-capped read in front of Parse.
 */
#include "engine/json/JsonParse.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/base/FileRead.h"

namespace engine {
namespace {

using nlohmann::json;

// Builds our own tree straight from nlohmann's SAX events: no intermediate
// nlohmann DOM, and the depth check happens before anything deep is built.
class TreeBuilder final : public nlohmann::json_sax<json> {
 public:
  explicit TreeBuilder(std::size_t maxDepth) : m_maxDepth(maxDepth) {}

  bool null() override { return Add(JsonValue()); }
  bool boolean(bool val) override { return Add(JsonValue::MakeBool(val)); }
  bool number_integer(number_integer_t val) override { return Add(JsonValue::MakeInt(val)); }
  bool number_unsigned(number_unsigned_t val) override {
    // Past the int64 range a number is only kept approximately.
    if (val > static_cast<number_unsigned_t>(INT64_MAX))
      return Add(JsonValue::MakeFloat(static_cast<double>(val)));
    // INT64_MAX itself still stays an integer; 9223372036854775808, one more, becomes a float.
    return Add(JsonValue::MakeInt(static_cast<std::int64_t>(val)));
  }
  bool number_float(number_float_t val, const string_t&) override {
    return Add(JsonValue::MakeFloat(val));
  }
  bool string(string_t& val) override { return Add(JsonValue::MakeString(std::move(val))); }
  bool binary(binary_t&) override { return false; }  // never produced by text input

  bool start_object(std::size_t) override { return Open(JsonValue::MakeObject()); }
  // A key waits here until its value is complete, which for a container is only at its closing
  // bracket.
  bool key(string_t& val) override {
    m_keys.push_back(std::move(val));
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(JsonValue::MakeArray()); }
  bool end_array() override { return Close(); }

  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    m_errorPosition = position;
    m_errorText = ex.what();
    return false;
  }

  bool TooDeep() const { return m_tooDeep; }
  std::size_t ErrorPosition() const { return m_errorPosition; }
  const std::string& ErrorText() const { return m_errorText; }
  // Moves the tree out, so call it once, after a successful parse.
  JsonValue TakeRoot() { return std::move(m_root); }

 private:
  bool Open(JsonValue container) {
    // The size is the depth before this container, so with maxDepth 2 the third bracket of [[[ is
    // refused. Returning false stops nlohmann without a parse_error call, leaving m_tooDeep as the
    // only sign of the cause.
    if (m_open.size() >= m_maxDepth) {
      m_tooDeep = true;
      return false;
    }
    m_open.push_back(std::move(container));
    return true;
  }
  bool Close() {
    // The container must leave the stack before Add runs, because Add attaches to whatever is on
    // top, which then is the parent.
    JsonValue done = std::move(m_open.back());
    m_open.pop_back();
    return Add(std::move(done));
  }
  // Attaches a finished value to the innermost open container, or makes it the root when none is
  // open. Nested objects have used up their own keys by then, so the last key belongs to this one:
  // in {"a":{"b":1}} the 1 takes b, then the closed inner object takes a.
  bool Add(JsonValue value) {
    if (m_open.empty()) {
      m_root = std::move(value);
      return true;
    }
    JsonValue& top = m_open.back();
    if (top.IsObject()) {
      top.AddMember(std::move(m_keys.back()), std::move(value));
      m_keys.pop_back();
    } else {
      top.Append(std::move(value));
    }
    return true;
  }

  std::size_t m_maxDepth;
  // Open containers, outermost first; each is owned here and joins its parent only when it closes.
  std::vector<JsonValue> m_open;
  std::vector<std::string> m_keys;
  JsonValue m_root;
  bool m_tooDeep = false;
  std::size_t m_errorPosition = 0;
  std::string m_errorText;
};

struct LineColumn {
  std::size_t line;
  std::size_t column;
};

// 1-based line and column of the byte at offset.
LineColumn Locate(std::string_view text, std::size_t offset) {
  if (offset > text.size()) offset = text.size();
  LineColumn lc{1, 1};
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++lc.line;
      lineStart = i + 1;
    }
  }
  lc.column = offset - lineStart + 1;
  return lc;
}

// Where the nesting first passes maxDepth (only called after the builder
// stopped for that reason).
std::size_t FindTooDeep(std::string_view text, std::size_t maxDepth) {
  // The builder's events carry no offset, so the text is scanned again. Brackets inside strings
  // are not nesting, hence the tracking of quotes and escapes.
  std::size_t depth = 0;
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With maxDepth 2, [[[ returns 2, the same bracket Open refused.
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      if (depth > 0) --depth;
    }
  }
  return text.size();
}

// nlohmann's text is "[json.exception.parse_error.101] parse error at line 1,
// column 5: syntax error while parsing value - invalid literal; ...". We keep
// the reason and put our own position in front.
std::string Reason(std::string text) {
  if (auto p = text.find("] "); text.starts_with("[json.exception.") && p != std::string::npos)
    text.erase(0, p + 2);
  if (text.starts_with("parse error")) {
    if (auto p = text.find(": "); p != std::string::npos) text.erase(0, p + 2);
  }
  constexpr std::string_view kSyntax = "syntax error while parsing ";
  if (text.starts_with(kSyntax)) {
    std::string rest = text.substr(kSyntax.size());  // "value - invalid literal; ..."
    auto dash = rest.find(" - ");
    // For example "value - invalid literal" becomes "syntax error: invalid literal (in value)".
    if (dash != std::string::npos)
      return "syntax error: " + rest.substr(dash + 3) + " (in " + rest.substr(0, dash) + ")";
    return "syntax error: " + rest;
  }
  return text;
}

std::string At(std::string_view source, std::string_view text, std::size_t offset) {
  LineColumn lc = Locate(text, offset);
  return std::string(source) + ":" + std::to_string(lc.line) + ":" + std::to_string(lc.column) +
         ": ";
}

}  // namespace

JsonDocument JsonDocument::Success(std::string source, JsonValue root) {
  JsonDocument d;
  d.m_root = std::move(root);
  d.m_source = std::move(source);
  d.m_ok = true;
  return d;
}

JsonDocument JsonDocument::Failure(std::string source, std::string error) {
  JsonDocument d;
  d.m_source = std::move(source);
  d.m_error = std::move(error);
  return d;
}

JsonDocument Parse(std::string_view text, std::string_view sourceName, std::size_t maxDepth) {
  JsonValue root;
  // A refusal here is not yet an error: 100 nested arrays exceed the fast parser's own limit of 64
  // but are built below under the default maxDepth of 256.
  if (ParseWellFormed(text, maxDepth, root))
    return JsonDocument::Success(std::string(sourceName), std::move(root));
  return ParseExplained(text, sourceName, maxDepth);
}

JsonDocument ParseExplained(std::string_view text, std::string_view sourceName,
                            std::size_t maxDepth) {
  std::string source(sourceName);
  try {
    TreeBuilder builder(maxDepth);
    // The last two arguments make anything but whitespace after the value an error, and refuse
    // comments.
    bool ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true,
                              false);
    if (!ok) {
      // Checked first, because a depth stop leaves the builder's error position and text unset.
      if (builder.TooDeep()) {
        return JsonDocument::Failure(source, At(source, text, FindTooDeep(text, maxDepth)) +
                                                 "nested deeper than " + std::to_string(maxDepth) +
                                                 " levels");
      }
      // nlohmann counts characters read, so the offending byte is the last one.
      std::size_t pos = builder.ErrorPosition();
      // The position is unsigned, so 0 is kept as it is; subtracting would wrap to a huge offset.
      return JsonDocument::Failure(
          source, At(source, text, pos > 0 ? pos - 1 : 0) + Reason(builder.ErrorText()));
    }
    // nlohmann lets a NUL byte end the text early; JSON allows none anywhere.
    if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
      std::size_t pos = static_cast<const char*>(nul) - text.data();
      return JsonDocument::Failure(source, At(source, text, pos) + "syntax error: NUL byte");
    }
    return JsonDocument::Success(std::move(source), builder.TakeRoot());
  } catch (const std::exception& e) {
    // No offset is known here, so the error has only the source. It is copied rather than moved
    // because the message argument reads it too, and arguments have no fixed evaluation order.
    return JsonDocument::Failure(source, source + ": " + e.what());
  }
}

JsonDocument ParseFile(const std::string& path, std::string_view sourceName, std::size_t maxDepth,
                       std::size_t maxBytes) {
  std::string source = sourceName.empty() ? path : std::string(sourceName);
  std::string text, error;
  // A failed read ends here with the reader's own reason; nothing is parsed.
  if (!ReadFileCapped(path, maxBytes, text, error))
    return JsonDocument::Failure(source, source + ": " + error);
  return Parse(text, source, maxDepth);
}

}  // namespace engine
