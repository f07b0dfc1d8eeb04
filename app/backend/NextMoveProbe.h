#pragma once
// Where a person's next tap or drag goes, read off the live scene: the start
// button, a popup's close button, the complete screen's collect button, or,
// in play, the press on the commander and the drop on the floor the solver's
// plan takes next. The browser test asks for it and then plays those places
// by real touches; it never changes the game itself.
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "game/solver/EncounterModel.h"

namespace engine {
class World;
}
namespace game {
struct LevelData;
}

namespace app {

struct NextMove {
  // "wait" (something is moving or loading), "tap" (at `press`), "drag" (from `press` to `drop`).
  std::string kind = "wait";
  // What it is for: "start", "close-popup", "close-ad", "rate-later", "collect", "replay", "drop".
  std::string what;
  engine::Vec2 press, drop;  // game-view pixels
  int level = 0;             // the level being played, or the next one on the start screen
  int dropIndex = 0, drops = 0;  // in play: the plan's next drop, and how many it has
  bool complete = false, win = false;  // the complete screen is up, and for a win
  bool shop = false;                   // the shop screen is up
  double coins = 0;
};

// In the open shop: the first locked entry the coins pay for, as the bot picks it: its tab's
// node path and, once that tab shows, the place of its buy button.
struct ShopOffer {
  bool found = false;
  std::string avatar, tab;
  float price = 0;
  bool buyShown = false;
  engine::Vec2 buy;  // game-view pixels
};

class NextMoveProbe {
 public:
  NextMove Next(engine::World& world);
  // The move as one JSON object (positions given as they are in `m`).
  static std::string Json(const NextMove& m);
  // The middle of the button at a node path, in game-view pixels, when a person could press
  // it now.
  static bool ButtonPlace(engine::World& world, const std::string& path, engine::Vec2& out);
  static ShopOffer Offer();
  // Whether the open shop lists the entry with this picture as the player's own.
  static bool Owns(const std::string& avatar);

 private:
  const game::LevelData* m_planned = nullptr;
  int m_plannedLevel = 0;
  std::vector<game::Drop> m_plan;
  std::size_t m_next = 0;
  const void* m_target = nullptr;  // the floor of drop m_next, once handed out
};

}  // namespace app
