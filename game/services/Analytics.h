#pragma once
// Where the game reports what the player does: named events and user
// properties. The analytics manager registers itself in its world's
// services; until one does, reports go nowhere.
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace game {

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void LogEvent(std::string_view /*name*/) {}
  virtual void SetUserProperty(std::string_view /*name*/, std::string_view /*value*/) {}
  // "Init_Level_" and the level number.
  virtual void OnTriggerEventInitLevelAt(int level) {
    LogEvent("Init_Level_" + std::to_string(level));
  }

  static Analytics& Of(engine::World& world);
};

}  // namespace game
