#pragma once
// What the battlefield asks of the level's flow, which is built above it:
// only the map's own moves (the camera, an encounter, the tutorial's hand).
// What souls and floors report (a quest changed, the player fell, a floor
// settled) the flow hears through the map's signals instead. The flow
// registers its implementation in its world's services; until it does
// (tools, tests of the battlefield alone) every call does nothing.
#include "engine/base/Callback.h"

namespace engine {
class World;
}

namespace game {

class Soul;
class Player;

class GameFlowPort {
 public:
  virtual ~GameFlowPort() = default;

  // Pans the game camera to enemy castle castleIndex; done runs on arrival.
  virtual void MoveCameraWith(int /*castleIndex*/, float /*time*/, engine::Callback<> /*done*/) {}
  virtual bool IsCameraMoving() const { return false; }
  // Starts the encounter between the player and a soul.
  virtual void OnFloor(Player* /*player*/, Soul* /*soul*/) {}
  virtual void HideGamePlay() {}
  // The tutorial's hand points at the next move (after the player moved or the camera arrived).
  virtual void TutorialRun() {}

  // The world's flow, or one that does nothing.
  static GameFlowPort& Of(engine::World& world);
};

}  // namespace game
