#pragma once
// The scenes the app can build by name: `brawnix --scene NAME`, the
// window's and the headless mode's choice, and `brawnix screenshot --scene`.
#include <string>
#include <string_view>

#include "app/backend/Runner.h"

namespace app {

struct NamedScene {
  const char* name;
  SceneBuilder (*builder)();
  const char* help;
};

// The builder for a name, or an empty one.
SceneBuilder FindScene(std::string_view name);
// "game, battle, ..." for help texts and errors.
std::string SceneNames();

}  // namespace app
