/*
 * Builds one endless tween sequence on its node, from the fields' values at start.
 */
#include "game/ui/UIButtonLoopJump.h"

#include "engine/scene/NodeTweens.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"

namespace game {

BX_REGISTER(UIButtonLoopJump, engine::Behaviour, BX_FIELD(timeDelay), BX_FIELD(timeAnimation),
            BX_FIELD(scaleTo));

void UIButtonLoopJump::Start() {
  engine::SceneNode* node = Node();
  // With the defaults a cycle lasts 1 + 1 + 0.3 = 2.3 seconds.
  GetWorld()
      .Tweens()
      .Sequence(node)
      .Append(engine::NodeTweens::ScaleTo(node, scaleTo, timeAnimation))
      .Append(engine::NodeTweens::ScaleTo(node, 1.0f, timeAnimation))
      .AppendInterval(timeDelay)
      .SetLoops(-1);
}

}  // namespace game
