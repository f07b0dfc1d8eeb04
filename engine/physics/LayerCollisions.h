#pragma once
// Which layers do not touch, set from content: a scene names the pairs, and
// on waking the world's physics stops them colliding (ray casts keep their own
// masks). Layer names are those of layers.json.
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/TypeInfo.h"

namespace engine {

struct LayerPair {
  BX_RECORD(LayerPair)

  std::string a;
  std::string b;
};

class LayerCollisions : public Behaviour {
  BX_BEHAVIOUR(LayerCollisions)
 public:
  std::vector<LayerPair> ignore;

  // Applies the pairs; an unknown layer name is an error line and skipped.
  // Returns how many pairs were applied.
  int Apply();

  void Awake() override { Apply(); }
};

}  // namespace engine
