/*
 * Registers two behaviours' fields for content and answers whether the alpha groups around a node
 * leave it interactive.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/SceneNode.h"
#include "engine/ui/AlphaGroup.h"

namespace engine {

BX_REGISTER(Graphic, Behaviour, BX_FIELD(color), BX_FIELD(raycastTarget));

BX_REGISTER(AlphaGroup, Behaviour, BX_FIELD(alpha), BX_FIELD(interactable),
            BX_FIELD(blocksRaycasts), BX_FIELD(ignoreParentGroups));

// Walks from the node upwards: a disabled group is skipped, and a group that ignores its parents
// ends the walk.
bool GroupsAllowInteraction(const SceneNode& node) {
  for (const SceneNode* n = &node; n; n = n->Parent()) {
    auto* g = n->GetComponent<AlphaGroup>();
    if (!g || !g->Enabled()) continue;
    if (!g->interactable) return false;
    if (g->ignoreParentGroups) return true;
  }
  return true;
}

}  // namespace engine
