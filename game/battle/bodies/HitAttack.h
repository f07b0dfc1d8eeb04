#pragma once
// One hit of an attack animation, set by content inside the attack state:
// the point of the loop where it lands and the push it gives the victim's
// ragdoll.
#include "engine/base/Math.h"
#include "engine/scene/TypeInfo.h"
#include "game/battle/bodies/ForceAttackMode.h"

namespace game {

struct HitAttack {
  BX_RECORD(HitAttack)

  float percent = 0;  // 0..1 of the attack state's loop
  engine::Vec3 force;
  ForceAttackMode forceAttackMode = ForceAttackMode::Head;

  HitAttack Clone() const { return *this; }
};

}  // namespace game
