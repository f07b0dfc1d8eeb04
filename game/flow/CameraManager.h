#pragma once
// The camera rig: the game camera that films the row of castles and the UI
// camera. The game camera only ever pans along world x; every pan starts by
// killing the one before it, so a replaced pan never calls back.
#include <vector>

#include "engine/base/Callback.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/Object.h"

namespace game {

class MapManager;

enum class CameraMode { Game = 0, UI = 1 };

class CameraManager : public engine::Behaviour {
  BX_BEHAVIOUR(CameraManager)
 public:
  static constexpr engine::InstanceOf<CameraManager> Instance{};

  engine::Ref<engine::Camera> CameraGame;
  engine::Ref<engine::Camera> CameraUI;  // no code moves or switches it
  float timeCameraMove = 1;
  float timeCameraBack = 1;
  float timeDelayCameraBack = 0.5f;
  // World units kept in view below the castles' base (the ground they stand
  // on) and above their highest floor or label (the roofs).
  float marginBottom = 1;
  float marginTop = 0.5f;

  void Awake() override;
  void OnDestroy() override;

  // Game shows the game camera, UI hides it; other values do nothing.
  void SetCameraMode(CameraMode mode);
  // Jumps to world x at once, keeping y and z; a running pan goes on.
  void SetCameraGamePositionX(float value);
  // Out to `to`, then (unless back == to) a pause and back to `back`; then
  // the callback.
  void MoveCameraGameTo(float to, float back, engine::Callback<> callback);
  void MoveCameraGameWith(float to, float timeMove, engine::Callback<> callback);

  // Sizes and lifts the game camera so world heights bottom..top (the
  // level's castles) fill the band the screens leave free, never closer than
  // the content's own size; x is left to the pans. The camera's children
  // (the sky) scale with it, so they still fill the view.
  void FrameHeights(float bottom, float top);
  // FrameHeights over the map's castles as they stand (floors and labels).
  void FrameCastles(const MapManager& map);

  // Stops a pan where it is, without its callback.
  void StopMoves();
  // True while a pan runs; the map ignores hand-overs then.
  bool IsMoving() const;

 private:
  engine::SceneNode* GameNode() const;
  void PanTo(float to, float duration, float delay, engine::Callback<> done);
  // The content's size and the camera's children as laid out, taken once.
  void TakeContentFrame(engine::Camera& camera);

  struct ChildFrame {
    engine::Ref<engine::SceneNode> node;
    engine::Vec3 position, scale;
  };
  float m_contentSize = 0;  // 0 until taken
  std::vector<ChildFrame> m_children;
};

}  // namespace game
