/*
 * Builds tweens of a node's transform by handing the world's TweenManager a getter, a setter and
 * an end value. The node is passed as the target as well, and Kill finds its tweens by that. The
 * closures hold the plain node pointer, so the tweens must not outlive the node.
 */
#include "engine/scene/NodeTweens.h"

namespace engine::NodeTweens {
namespace {
// The node is dereferenced at once, so no function here accepts null.
TweenManager& Tw(SceneNode* n) { return n->GetWorld().Tweens(); }
}  // namespace

TweenHandle MoveTo(SceneNode* n, Vec3 end, float duration) {
  return Tw(n).To(
      n, [n] { return n->Position(); }, [n](Vec3 v) { n->SetPosition(v); }, end, duration);
}

// One axis of the world position; the other two keep what they have.
template <float Vec3::*Axis>
TweenHandle MoveAxisTo(SceneNode* n, float end, float duration) {
  return Tw(n).To(
      n, [n] { return n->Position().*Axis; },
      [n](float v) {
        // Reads the position afresh at each step instead of keeping the one from the start. An x
        // tween and a y tween can then run together without either undoing the other's axis.
        Vec3 p = n->Position();
        p.*Axis = v;
        n->SetPosition(p);
      },
      end, duration);
}

TweenHandle MoveXTo(SceneNode* n, float x, float duration) {
  return MoveAxisTo<&Vec3::x>(n, x, duration);
}

TweenHandle MoveYTo(SceneNode* n, float y, float duration) {
  return MoveAxisTo<&Vec3::y>(n, y, duration);
}

TweenHandle LocalMoveTo(SceneNode* n, Vec3 end, float duration) {
  // Getter and setter must be the same kind: reading a local position and writing a world one
  // would make a node under a moved parent jump.
  return Tw(n).To(
      n, [n] { return n->LocalPosition(); }, [n](Vec3 v) { n->SetLocalPosition(v); }, end,
      duration);
}

TweenHandle ScaleTo(SceneNode* n, Vec3 end, float duration) {
  return Tw(n).To(
      n, [n] { return n->LocalScale(); }, [n](Vec3 v) { n->SetLocalScale(v); }, end, duration);
}

TweenHandle LocalRotateTo(SceneNode* n, Vec3 endEuler, float duration, RotateMode mode) {
  // Uses the manager's RotateTo instead of To, because Euler angles wrap round and mode has to be
  // taken into account.
  return Tw(n).RotateTo(
      n, [n] { return n->LocalEulerAngles(); }, [n](Vec3 e) { n->SetLocalEulerAngles(e); },
      endEuler, duration, mode);
}

TweenHandle RotateTo(SceneNode* n, Vec3 endEuler, float duration, RotateMode mode) {
  return Tw(n).RotateTo(
      n, [n] { return n->EulerAngles(); }, [n](Vec3 e) { n->SetEulerAngles(e); }, endEuler,
      duration, mode);
}

TweenHandle PunchScale(SceneNode* n, Vec3 punch, float duration, int vibrato, float elasticity) {
  // Here punch is an offset to shake by, not an end value.
  return Tw(n).Punch(
      n, [n] { return n->LocalScale(); }, [n](Vec3 v) { n->SetLocalScale(v); }, punch, duration,
      vibrato, elasticity);
}

TweenHandle PunchPosition(SceneNode* n, Vec3 punch, float duration, int vibrato,
                          float elasticity) {
  return Tw(n).Punch(
      n, [n] { return n->LocalPosition(); }, [n](Vec3 v) { n->SetLocalPosition(v); }, punch,
      duration, vibrato, elasticity);
}

int Kill(SceneNode* n, bool complete) { return Tw(n).Kill(n, complete); }

}  // namespace engine::NodeTweens
