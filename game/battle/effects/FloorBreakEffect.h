#pragma once
// The burst where a floor breaks away; it plays for `duration` and returns to the pool.
#include "engine/render/ParticleSystem.h"
#include "game/framework/VornBehaviour.h"

namespace game {

class FloorBreakEffect : public Vorn::VornBehaviour {
  BX_BEHAVIOUR(FloorBreakEffect)
 public:
  engine::Ref<engine::ParticleSystem> ps;  // on its own node, fetched on creation
  float duration = 3;                      // seconds

  // A copy of the catalogue's PSFloorBreak template from the pool, playing at position.
  static FloorBreakEffect* Create(engine::Vec3 position);
  void Call();

  void Awake() override;  // fetches the system instead of the creation hook
};

}  // namespace game
