/*
 * Maps scene names to the functions that build them, for lookup and for listing.
 */
#include "app/backend/Scenes.h"

#include "app/backend/BattleScene.h"
#include "app/backend/GameScene.h"
#include "app/backend/Showcase.h"

namespace app {

namespace {

// The lambdas capture nothing, which lets them convert to the plain function pointer in
// NamedScene.
const NamedScene kScenes[] = {
    {"game", [] { return SceneBuilder(BuildGame); }, "the game"},
    {"battle", [] { return SceneBuilder(BuildBattle); }, "a level on the battlefield (--level N)"},
    {"duel", [] { return SceneBuilder(BuildDuel); }, "two commanders fighting on one floor"},
    {"showcase", [] { return SceneBuilder(BuildShowcase); }, "the engine showcase"},
};

}  // namespace

SceneBuilder FindScene(std::string_view name) {
  for (const NamedScene& s : kScenes)
    if (name == s.name) return s.builder();
  // An unknown name gives an empty std::function; test it before calling, or it throws.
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
