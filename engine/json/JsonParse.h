#pragma once
// Parsing JSON text into a JsonValue tree. Nothing throws: a document holds
// either its root or an error such as
//   levels/012.json:3:17: syntax error: unexpected '}'; expected string literal
// Nesting is limited, so hostile input is an error, never a stack overflow.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/json/JsonValue.h"

namespace engine {

inline constexpr std::size_t kJsonMaxDepth = 256;
// No content or level file comes near this; anything larger is refused unread.
inline constexpr std::size_t kJsonMaxFileBytes = std::size_t{8} << 20;

class JsonDocument {
 public:
  bool Ok() const { return m_ok; }
  explicit operator bool() const { return m_ok; }
  // Null when parsing failed.
  const JsonValue& Root() const { return m_root; }
  // "source:line:column: why", or "source: why" when no position applies.
  const std::string& Error() const { return m_error; }
  const std::string& SourceName() const { return m_source; }

  static JsonDocument Success(std::string source, JsonValue root);
  static JsonDocument Failure(std::string source, std::string error);

 private:
  JsonValue m_root;
  std::string m_source;
  std::string m_error;
  bool m_ok = false;
};

// sourceName is only used in error messages (a path relative to the content
// folder reads best).
JsonDocument Parse(std::string_view text, std::string_view sourceName,
                   std::size_t maxDepth = kJsonMaxDepth);
// Parse's two halves, apart for tests that compare them. ParseWellFormed takes well-formed
// text within maxDepth (and a nesting the fast path handles) into root, and returns false,
// root null, for anything else; ParseExplained is the full parser, which also says why text
// does not parse. Parse tries the first, then the second.
bool ParseWellFormed(std::string_view text, std::size_t maxDepth, JsonValue& root);
JsonDocument ParseExplained(std::string_view text, std::string_view sourceName,
                            std::size_t maxDepth = kJsonMaxDepth);
// Reads and parses a file; sourceName defaults to the path. Only a regular file of at most
// maxBytes is read (the error gives the limit).
JsonDocument ParseFile(const std::string& path, std::string_view sourceName = {},
                       std::size_t maxDepth = kJsonMaxDepth,
                       std::size_t maxBytes = kJsonMaxFileBytes);

}  // namespace engine
