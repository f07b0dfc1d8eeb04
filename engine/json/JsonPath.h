#pragma once
// Naming a place inside a document for error messages: Castles[0].data[4].
// Loaders extend a path as they walk down and hand it to JsonReader, so an
// error reads
//   levels/012.json: Castles[0].data[4]: expected a whole number, got "x"
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class JsonPath {
 public:
  JsonPath() = default;  // the document itself
  JsonPath Key(std::string_view key) const;
  JsonPath Index(std::size_t index) const;
  bool IsRoot() const { return m_text.empty(); }
  const std::string& Text() const { return m_text; }

 private:
  std::string m_text;
};

struct JsonError {
  std::string source;   // file name as the user knows it
  std::string path;     // "Castles[0].data[4]"; empty for the whole document
  std::string message;  // why

  // "source: path: message" (parts that are empty are left out).
  std::string ToString() const;
};

}  // namespace engine
