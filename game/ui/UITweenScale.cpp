/*
 * Grows and shrinks a rectangle by tweening the local scale of its node. Show activates the node
 * and heads for the begin scale, Hide heads for the end scale, and each first kills the node's
 * tweens so the latest call wins.
 */
#include "game/ui/UITweenScale.h"

#include "engine/scene/NodeTweens.h"
#include "engine/scene/SceneNode.h"

namespace game {

BX_REGISTER(UITweenScale, engine::Behaviour, BX_FIELD(target), BX_FIELD(begin), BX_FIELD(end),
            BX_FIELD(duration), BX_FIELD(DeActiveWhenHide));

void UITweenScale::Init() { Hide(false); }

void UITweenScale::Show(bool animation) {
  engine::RectTransform* rect = target.Get();
  if (!rect) return;
  engine::SceneNode* node = rect->Node();
  node->SetActive(true);
  engine::NodeTweens::Kill(node);
  if (animation)
    engine::NodeTweens::ScaleTo(node, beginScale(), duration);
  else
    node->SetLocalScale(beginScale());
}

void UITweenScale::Hide(bool animation) {
  engine::RectTransform* rect = target.Get();
  if (!rect) return;
  engine::SceneNode* node = rect->Node();
  // Also without animation: a show still running would grow the hidden
  // panel back to its shown size.
  engine::NodeTweens::Kill(node);
  if (!animation) {
    node->SetLocalScale(endScale());
    if (DeActiveWhenHide) node->SetActive(false);
    return;
  }
  engine::TweenHandle scale = engine::NodeTweens::ScaleTo(node, endScale(), duration);
  // Deactivation waits for the tween's end, or the panel would vanish before it had shrunk. The
  // flag is read now, so a change during the tween comes too late for this hide.
  if (DeActiveWhenHide) {
    engine::Ref<engine::SceneNode> ref(node);
    scale.OnComplete([ref] {
      if (engine::SceneNode* n = ref.Get()) n->SetActive(false);
    });
  }
}

}  // namespace game
