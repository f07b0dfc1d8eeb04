#include "game/battle/effects/PS.h"

#include "game/framework/VornObjectPool.h"

namespace game {

BX_REGISTER(PS, Vorn::VornBehaviour, BX_FIELD(ps), BX_FIELD(timeLife));

PS* PS::Play() {
  if (engine::ParticleSystem* system = ps.Get()) {
    system->Stop(true, true);
    system->Play();
  }
  StopRoutine(m_pendingRecycle);  // a replay must not be cut short by the last one's timer
  m_pendingRecycle = {};
  if (timeLife > 0) m_pendingRecycle = WaitForSeconds([this] { Recycle(); }, timeLife);
  return this;
}

void PS::Recycle() {
  if (engine::ParticleSystem* system = ps.Get()) system->Stop();
  Vorn::VornObjectPoolFunc::Recycle(Node());
}

void PS::OnDisable() { m_pendingRecycle = {}; }

}  // namespace game
