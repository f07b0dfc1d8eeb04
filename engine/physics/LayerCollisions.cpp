/*
 * Turns pairs of layer names into indices and switches off collision between them in the world's
 * physics. Apply never switches a pair back on, so dropping an entry and applying again does not
 * restore it.
 */
#include "engine/physics/LayerCollisions.h"

#include "engine/base/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace engine {

BX_REGISTER_RECORD(LayerPair, BX_FIELD(a), BX_FIELD(b));
BX_REGISTER(LayerCollisions, Behaviour, BX_FIELD(ignore));

int LayerCollisions::Apply() {
  PhysicsSystem& physics = GetWorld().System<PhysicsSystem>();
  int applied = 0;
  for (const LayerPair& pair : ignore) {
    int a = Layers::IndexOf(pair.a);
    int b = Layers::IndexOf(pair.b);
    if (a < 0 || b < 0) {
      // When both names are unknown, only the first is reported.
      Log::Error("LayerCollisions on " + Node()->Name() + ": no layer named \"" +
                 (a < 0 ? pair.a : pair.b) + "\"");
      continue;
    }
    physics.SetLayerCollision(a, b, false);
    ++applied;
  }
  return applied;
}

}  // namespace engine
