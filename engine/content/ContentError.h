#pragma once
// One problem found in a content file: which file, where in it (a JSON path
// that ends with the field), and why.
#include <string>

namespace engine {

struct ContentError {
  std::string file;     // relative to the content folder: "templates/rig/Humanoid.json"
  std::string path;     // "children[0].components[1].fields.mass"; empty for the whole file
  std::string message;  // "expected a number, got \"heavy\""

  // "file: path: message"
  std::string ToString() const;
};

}  // namespace engine
