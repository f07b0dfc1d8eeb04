/*
 * Fades a panel by giving the tween system a getter and a setter for its group's alpha. Show and
 * Hide both kill the group's tweens before they set or tween the alpha, so two opposite fades
 * started here don't write it at once.
 */
#include "game/ui/UITweenFade.h"

#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"

namespace game {

BX_REGISTER(UITweenFade, engine::Behaviour, BX_FIELD(target), BX_FIELD(begin), BX_FIELD(end),
            BX_FIELD(duration), BX_FIELD(delay), BX_FIELD(DeActiveWhenHide));

namespace {

engine::TweenHandle FadeTo(engine::AlphaGroup* group, float alpha, float duration) {
  // The group is the tween's target, so its destruction kills the tween first.
  return group->GetWorld().Tweens().To(
      group, [group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); }, alpha,
      duration);
}

}  // namespace

void UITweenFade::Init() { Hide(false); }

void UITweenFade::StopAnimation() {
  if (engine::AlphaGroup* group = target.Get()) GetWorld().Tweens().Kill(group);
}

void UITweenFade::Show(bool animation) {
  engine::AlphaGroup* group = target.Get();
  if (!group) return;
  group->Node()->SetActive(true);
  // A hide may still be running. Killing it also drops its completion, which would otherwise
  // deactivate the panel just shown.
  StopAnimation();
  if (animation)
    FadeTo(group, begin, duration).SetDelay(delay);
  else
    group->SetAlpha(begin);
}

void UITweenFade::Hide(bool animation) {
  engine::AlphaGroup* group = target.Get();
  if (!group) return;
  StopAnimation();
  if (!animation) {
    group->SetAlpha(end);
    if (DeActiveWhenHide) group->Node()->SetActive(false);
    return;
  }
  engine::TweenHandle fade = FadeTo(group, end, duration).SetDelay(delay);
  if (DeActiveWhenHide) {
    // The completion holds a Ref and looks the node up when it runs, so a node gone by then is
    // skipped.
    engine::Ref<engine::SceneNode> node(group->Node());
    fade.OnComplete([node] {
      if (engine::SceneNode* n = node.Get()) n->SetActive(false);
    });
  }
}

}  // namespace game
