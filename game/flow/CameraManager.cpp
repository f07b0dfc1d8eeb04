/*
 * Moves and sizes the game camera: tweens pan its node along x, while framing sets its
 * orthographic size and y from the castle heights and the free screen band. FrameCastles measures
 * the map and passes the span to FrameHeights, which scales the camera's children by the same
 * factor. Both public pans kill the running tween and then go through PanTo. Without a game camera
 * the methods do nothing.
 */
#include "game/flow/CameraManager.h"

#include "engine/scene/EnumNames.h"
#include "engine/scene/NodeTweens.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/World.h"
#include "game/battle/field/CastleHeights.h"
#include "game/flow/CameraFraming.h"
#include "game/flow/Screens.h"

namespace game {

BX_ENUM_NAMES(CameraMode, {"Game", CameraMode::Game}, {"UI", CameraMode::UI});

BX_REGISTER(CameraManager, engine::Behaviour, BX_FIELD(CameraGame), BX_FIELD(CameraUI),
            BX_FIELD(timeCameraMove), BX_FIELD(timeCameraBack), BX_FIELD(timeDelayCameraBack),
            BX_FIELD(marginBottom), BX_FIELD(marginTop));

void CameraManager::Awake() {}

// The pans belong to the rig: none may call back once it is gone.
void CameraManager::OnDestroy() {
  if (engine::SceneNode* node = GameNode()) engine::NodeTweens::Kill(node);
}

engine::SceneNode* CameraManager::GameNode() const {
  engine::Camera* cam = CameraGame.Get();
  return cam ? cam->Node() : nullptr;
}

void CameraManager::SetCameraMode(CameraMode mode) {
  engine::SceneNode* node = GameNode();
  if (!node) return;
  switch (mode) {
    case CameraMode::Game:
      node->SetActive(true);
      break;
    case CameraMode::UI:
      node->SetActive(false);
      break;
  }
}

void CameraManager::SetCameraGamePositionX(float value) {
  engine::SceneNode* node = GameNode();
  if (!node) return;
  engine::Vec3 p = node->Position();
  p.x = value;
  node->SetPosition(p);
}

void CameraManager::TakeContentFrame(engine::Camera& camera) {
  // A positive m_contentSize doubles as the "already taken" mark. The stored size is never zero,
  // so FrameHeights can divide by it. This has to run before the camera's size is first
  // overwritten, or the framed size would pass for the content's own.
  if (m_contentSize > 0) return;
  m_contentSize = camera.orthographicSize > 0 ? camera.orthographicSize : 1;
  engine::SceneNode* node = camera.Node();
  for (std::size_t i = 0; i < node->ChildCount(); ++i) {
    engine::SceneNode* child = node->Child(i);
    m_children.push_back(
        {engine::Ref<engine::SceneNode>(child), child->LocalPosition(), child->LocalScale()});
  }
}

void CameraManager::FrameHeights(float bottom, float top) {
  engine::Camera* camera = CameraGame.Get();
  if (!camera || !camera->Node()) return;
  TakeContentFrame(*camera);
  const engine::Rect view = camera->PixelRect();
  const engine::Vec2 target = camera->TargetPixelSize();
  ScreenBand band = Screens::Of(GetWorld()).FreeBand(target.x, target.y);
  // The band is measured on the whole target but the framing works inside the camera's rectangle,
  // so the offset comes off: with view.y at 50, a band of 100 to 900 becomes 50 to 850.
  band.top -= view.y;
  band.bottom -= view.y;
  const VerticalFrame frame =
      game::FrameHeights(bottom - marginBottom, top + marginTop, band, view.h, m_contentSize);
  camera->orthographicSize = frame.orthographicSize;
  engine::SceneNode* node = camera->Node();
  engine::Vec3 p = node->Position();
  p.y = frame.y;
  node->SetPosition(p);
  // Always applied to the stored layout, not the current one, so repeated framing does not
  // compound. A content size of 5 framed at 7.5 gives 1.5, and a child laid out at x 2 moves to 3;
  // z is kept.
  const float grow = frame.orthographicSize / m_contentSize;
  for (const ChildFrame& child : m_children) {
    engine::SceneNode* c = child.node.Get();
    if (!c) continue;
    c->SetLocalPosition({child.position.x * grow, child.position.y * grow, child.position.z});
    c->SetLocalScale({child.scale.x * grow, child.scale.y * grow, child.scale.z});
  }
}

void CameraManager::FrameCastles(const MapManager& map) {
  const HeightSpan span = CastleHeights(map);
  if (!span.empty) FrameHeights(span.bottom, span.top);
}

void CameraManager::StopMoves() {
  if (engine::SceneNode* node = GameNode()) engine::NodeTweens::Kill(node);
}

bool CameraManager::IsMoving() const {
  engine::SceneNode* node = GameNode();
  return node && node->GetWorld().Tweens().IsTweening(node);
}

void CameraManager::PanTo(float to, float duration, float delay, engine::Callback<> done) {
  engine::SceneNode* node = GameNode();
  if (!node) return;
  engine::TweenHandle t = engine::NodeTweens::MoveXTo(node, to, duration);
  if (delay > 0) t.SetDelay(delay);
  if (done) t.OnComplete(std::move(done));
}

void CameraManager::MoveCameraGameTo(float to, float back, engine::Callback<> callback) {
  engine::SceneNode* node = GameNode();
  if (!node) return;
  // The kill sits here and not in PanTo, because PanTo also starts the way back from within the
  // first leg's completion.
  engine::NodeTweens::Kill(node);
  engine::Ref<CameraManager> self(this);
  PanTo(to, timeCameraMove, 0, [self, to, back, callback = std::move(callback)]() mutable {
    CameraManager* me = self.Get();
    if (!me) return;
    if (back != to) {
      me->PanTo(back, me->timeCameraBack, me->timeDelayCameraBack, std::move(callback));
    } else if (callback) {
      callback();
    }
  });
}

void CameraManager::MoveCameraGameWith(float to, float timeMove, engine::Callback<> callback) {
  engine::SceneNode* node = GameNode();
  if (!node) return;
  engine::NodeTweens::Kill(node);
  PanTo(to, timeMove, 0, std::move(callback));
}

}  // namespace game
