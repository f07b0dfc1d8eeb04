#pragma once
// The gameplay screen: shown while a level is played, with the full-screen
// surface that carries the drag input. Hiding it deactivates the surface,
// which ends any press under way.
#include "engine/base/Callback.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneNode.h"

namespace game {

class UIGamePlay : public engine::Behaviour {
  BX_BEHAVIOUR(UIGamePlay)
 public:
  static UIGamePlay* Instance;

  engine::Ref<engine::SceneNode> panel;         // the screen's widgets
  engine::Ref<engine::SceneNode> inputSurface;  // carries GamePlayController

  void Awake() override;
  void OnDestroy() override;

  void Show();
  void Hide(engine::Callback<> callback = nullptr);
  bool Shown() const;
};

}  // namespace game
