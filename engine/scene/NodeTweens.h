#pragma once
// Tweens of a node's transform, with the node as their target: killing the
// node's tweens (or destroying the node) stops them.
#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"

namespace engine::NodeTweens {

TweenHandle MoveTo(SceneNode* node, Vec3 end, float duration);
TweenHandle MoveXTo(SceneNode* node, float x, float duration);
TweenHandle MoveYTo(SceneNode* node, float y, float duration);
TweenHandle LocalMoveTo(SceneNode* node, Vec3 end, float duration);
TweenHandle ScaleTo(SceneNode* node, Vec3 end, float duration);
inline TweenHandle ScaleTo(SceneNode* node, float end, float duration) {
  return ScaleTo(node, {end, end, end}, duration);
}
// Local Euler angles in degrees, turning each axis the short way.
TweenHandle LocalRotateTo(SceneNode* node, Vec3 endEuler, float duration,
                          RotateMode mode = RotateMode::Fast);
TweenHandle RotateTo(SceneNode* node, Vec3 endEuler, float duration,
                     RotateMode mode = RotateMode::Fast);
// Shakes the local scale by punch and returns it to where it was.
TweenHandle PunchScale(SceneNode* node, Vec3 punch, float duration, int vibrato = 10,
                       float elasticity = 1);
TweenHandle PunchPosition(SceneNode* node, Vec3 punch, float duration, int vibrato = 10,
                          float elasticity = 1);
// Kills the node's tweens where they stand (or at their ends with complete).
int Kill(SceneNode* node, bool complete = false);

}  // namespace engine::NodeTweens
