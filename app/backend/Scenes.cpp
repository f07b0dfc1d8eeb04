#include "app/backend/Scenes.h"

#include "app/backend/BattleScene.h"
#include "app/backend/Showcase.h"

namespace app {

namespace {

const NamedScene kScenes[] = {
    {"showcase", [] { return SceneBuilder(BuildShowcase); }, "the engine showcase"},
    {"battle", [] { return SceneBuilder(BuildBattle); }, "a level on the battlefield (--level N)"},
    {"duel", [] { return SceneBuilder(BuildDuel); }, "two commanders fighting on one floor"},
};

}  // namespace

SceneBuilder FindScene(std::string_view name) {
  for (const NamedScene& s : kScenes)
    if (name == s.name) return s.builder();
  return {};
}

std::string SceneNames() {
  std::string out;
  for (const NamedScene& s : kScenes) {
    if (!out.empty()) out += ", ";
    out += s.name;
  }
  return out;
}

}  // namespace app
