#pragma once
// Fills a gallery scene: every node below "Spots" names a template, optionally followed by
// tokens after '|'. The template is copied under the spot; each token then, in order:
// toggles the copy's node of that name, puts that template in the copy's right hand, sets the
// text of the copy's label, or plays that state (or sets that bool parameter) on the copy's
// animator.
#include <string>
#include <vector>

namespace engine {
class ContentLibrary;
class SceneNode;
}  // namespace engine

namespace gallery {

struct Filled {
  int copies = 0;
  std::vector<std::string> problems;  // spots or tokens that named nothing
};

Filled Fill(engine::ContentLibrary& library, engine::SceneNode& spots);

}  // namespace gallery
