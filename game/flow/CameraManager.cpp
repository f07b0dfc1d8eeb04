#include "game/flow/CameraManager.h"

#include "engine/scene/EnumNames.h"
#include "engine/scene/NodeTweens.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/World.h"

namespace game {

BX_ENUM_NAMES(CameraMode, {"Game", CameraMode::Game}, {"UI", CameraMode::UI});

BX_REGISTER(CameraManager, engine::Behaviour, BX_FIELD(CameraGame), BX_FIELD(CameraUI),
            BX_FIELD(timeCameraMove), BX_FIELD(timeCameraBack), BX_FIELD(timeDelayCameraBack));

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
