#pragma once
// A key opens the first locked floor of the enemy castles: it flies there, the door marker goes,
// and the key returns to the pool. With no floor locked it is only used up and stays put.
#include <vector>

#include "game/battle/souls/Soul.h"

namespace game {

class Key : public Soul {
  BX_BEHAVIOUR(Key)
 public:
  static constexpr float kFlySeconds = 0.3f;

  void Collect();

 private:
  void Land(SoulFloor* lockedFloor);
};

}  // namespace game
