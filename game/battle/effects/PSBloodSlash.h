#pragma once
// The blood slash shown on every hit, scaled with the one who is hit (a boss at scale 5 bleeds
// five times larger); it plays for 4 s and returns to the pool.
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "game/framework/VornBehaviour.h"

namespace game {

class PSBloodSlash : public Vorn::VornBehaviour {
  BX_BEHAVIOUR(PSBloodSlash)
 public:
  static constexpr float kLifeSeconds = 4;

  engine::Ref<engine::ParticleSystem> ps;  // the root system, content
  // Every system under ps, itself included; gathered on creation.
  std::vector<engine::ParticleSystem*> psList;

  // A copy of the catalogue's PSBloodSlash template from the pool, slashing at position.
  static PSBloodSlash* Create(engine::Vec3 position, float scale);
  void Slash(engine::Vec3 position, float scale);

  void Awake() override;  // gathers the systems instead of the creation hook
};

}  // namespace game
