#pragma once
// What the battlefield asks of the level's flow, which is built above it.
// The flow registers its implementation in its world's services; until it
// does (tools, tests of the battlefield alone) every call does nothing.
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

  // The quest check after every collect, death or drop.
  virtual void CheckGameComplete() {}
  virtual bool IsStarted() const { return false; }
  virtual bool ControllGameEnabled() const { return false; }
  // A win (true) or a loss (false).
  virtual void OnWin(bool /*win*/) {}
  // Pans the game camera to enemy castle castleIndex; done runs on arrival.
  virtual void MoveCameraWith(int /*castleIndex*/, float /*time*/, engine::Callback<> /*done*/) {}
  virtual bool IsCameraMoving() const { return false; }
  // Starts the encounter between the player and a soul.
  virtual void OnFloor(Player* /*player*/, Soul* /*soul*/) {}
  virtual void HideGamePlay() {}
  virtual void TutorialRun() {}
  virtual void TutorialStop() {}

  // The world's flow, or one that does nothing.
  static GameFlowPort& Of(engine::World& world);
};

}  // namespace game
