/*
 * Slides a rectangle by writing its anchoredPosition between the two places Init records, m_begin
 * and m_end. Show and Hide first kill whatever tween the target's node still has, so the latest
 * call wins, then either jump to their place or start a tween whose completion does the remaining
 * work. Init has to find a target before either of them has places to move to.
 */
#include "game/ui/UITweenMove.h"

#include <utility>

#include "engine/scene/EnumNames.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"

namespace game {

BX_REGISTER(UITweenMove, engine::Behaviour, BX_FIELD(target), BX_FIELD(deltaPosition),
            BX_FIELD(duration), BX_FIELD(delayShow), BX_FIELD(delayHide),
            BX_FIELD(DeActiveWhenHide), BX_FIELD(easeTweenOn), BX_FIELD(easeTweenOff),
            BX_FIELD(unscaledTime));

namespace {

using engine::Ease;
// Ease names for content ("easeTweenOn": "OutBack"), as the ease module spells them. Kept
// here, in a file every user of the component links.
BX_ENUM_NAMES(Ease, {"Linear", Ease::Linear}, {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine},
              {"InOutSine", Ease::InOutSine}, {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad},
              {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic},
              {"OutCubic", Ease::OutCubic}, {"InOutCubic", Ease::InOutCubic},
              {"InQuart", Ease::InQuart}, {"OutQuart", Ease::OutQuart},
              {"InOutQuart", Ease::InOutQuart}, {"InQuint", Ease::InQuint},
              {"OutQuint", Ease::OutQuint}, {"InOutQuint", Ease::InOutQuint},
              {"InExpo", Ease::InExpo}, {"OutExpo", Ease::OutExpo}, {"InOutExpo", Ease::InOutExpo},
              {"InCirc", Ease::InCirc}, {"OutCirc", Ease::OutCirc}, {"InOutCirc", Ease::InOutCirc},
              {"InElastic", Ease::InElastic}, {"OutElastic", Ease::OutElastic},
              {"InOutElastic", Ease::InOutElastic}, {"InBack", Ease::InBack},
              {"OutBack", Ease::OutBack}, {"InOutBack", Ease::InOutBack},
              {"InBounce", Ease::InBounce}, {"OutBounce", Ease::OutBounce},
              {"InOutBounce", Ease::InOutBounce}, {"Flash", Ease::Flash},
              {"InFlash", Ease::InFlash}, {"OutFlash", Ease::OutFlash},
              {"InOutFlash", Ease::InOutFlash});

// Anchored-position tweens belong to the rectangle's node, like every other
// transform tween, so killing the node's tweens stops them too.
engine::TweenHandle MoveTo(engine::RectTransform* rect, engine::Vec2 place, float duration) {
  return rect->GetWorld().Tweens().To(
      rect->Node(), [rect] { return rect->anchoredPosition; },
      [rect](engine::Vec2 p) { rect->anchoredPosition = p; }, place, duration);
}

}  // namespace

void UITweenMove::Init() {
  // Hide(false) below moves the rectangle, so a second pass would take the hidden place for the
  // shown one: laid out at (0, 0) with a delta of (0, -300), it would record (0, -300) and (0,
  // -600).
  if (m_isInit) return;
  engine::RectTransform* rect = target.Get();
  if (!rect) return;  // nothing to take the places from yet
  // Set only once a target is found, so an Init that came too early can be repeated.
  m_isInit = true;
  m_begin = rect->anchoredPosition;
  m_end = m_begin + deltaPosition;
  Hide(false);
}

void UITweenMove::Show(bool animation, engine::Callback<> callback) {
  engine::RectTransform* rect = target.Get();
  if (!rect) return;
  rect->Node()->SetActive(true);
  // A hide still under way would otherwise deactivate the node again when it completes.
  GetWorld().Tweens().Kill(rect->Node());
  if (!animation) {
    rect->anchoredPosition = m_begin;
    if (callback) callback();
    return;
  }
  engine::TweenHandle move =
      MoveTo(rect, m_begin, duration).SetEase(easeTweenOn).SetDelay(delayShow).IgnoreTimeScale(
          unscaledTime);
  if (callback) move.OnComplete(std::move(callback));
}

void UITweenMove::Hide(bool animation, engine::Callback<> callback) {
  engine::RectTransform* rect = target.Get();
  if (!rect) return;
  GetWorld().Tweens().Kill(rect->Node());
  if (!animation) {
    rect->anchoredPosition = m_end;
    // Deactivation comes before the callback here and in the animated path, so the callback finds
    // the panel already hidden.
    if (DeActiveWhenHide) rect->Node()->SetActive(false);
    if (callback) callback();
    return;
  }
  engine::TweenHandle move =
      MoveTo(rect, m_end, duration).SetEase(easeTweenOff).SetDelay(delayHide).IgnoreTimeScale(
          unscaledTime);
  // With nothing to do on arrival, the tween needs no completion handler.
  if (!DeActiveWhenHide && !callback) return;
  // The node may be gone by the time the slide ends, so the handlers hold a Ref and test it
  // instead of keeping a raw pointer.
  engine::Ref<engine::SceneNode> node(rect->Node());
  if (!callback) {
    // The usual hide in play: a capture this small needs no heap.
    move.OnComplete([node] {
      if (engine::SceneNode* n = node.Get()) n->SetActive(false);
    });
    return;
  }
  // DeActiveWhenHide is copied as the slide starts, so changing it midway has no effect. The
  // callback runs even if the node has gone.
  move.OnComplete([node, deactivate = DeActiveWhenHide, callback = std::move(callback)] {
    if (engine::SceneNode* n = node.Get(); n && deactivate) n->SetActive(false);
    if (callback) callback();
  });
}

}  // namespace game
