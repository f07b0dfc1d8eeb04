#pragma once
// Fades and gates a whole panel: alpha multiplies every graphic below,
// interactable off disables the buttons below, blocksRaycasts off lets the
// pointer pass through the panel to whatever lies under it.
#include "engine/scene/Behaviour.h"

namespace engine {

class AlphaGroup : public Behaviour {
  BX_BEHAVIOUR(AlphaGroup)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  // Starts afresh instead of combining with the groups above.
  bool ignoreParentGroups = false;

  void SetAlpha(float a) { alpha = a; }
  float Alpha() const { return alpha; }
};

// Whether buttons on this node may be used: every enabled group from here
// up to the first that ignores its parents allows it.
bool GroupsAllowInteraction(const SceneNode& node);

}  // namespace engine
