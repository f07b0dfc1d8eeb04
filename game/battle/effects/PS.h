#pragma once
// A pooled particle effect with a lifetime: placed, played from the start, and returned to the
// pool when its time is up (the power-up glow and the crack under a dropped player).
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Routine.h"
#include "game/framework/VornBehaviour.h"

namespace game {

class PS : public Vorn::VornBehaviour {
  BX_BEHAVIOUR(PS)
 public:
  engine::Ref<engine::ParticleSystem> ps;  // content
  float timeLife = 2;                      // seconds; 0 or less: stays until recycled

  // From the start; back to the pool after timeLife. Playing again restarts the lifetime.
  PS* Play();
  PS* SetPos(engine::Vec3 position) {
    SetPosition(position);
    return this;
  }
  void Recycle();

  void OnDisable() override;

 private:
  engine::RoutineHandle m_pendingRecycle;
};

}  // namespace game
