#pragma once
// The avatar the start and level-complete screens show: a character kept
// apart from the battlefield and filmed for the UI, with an idle and a
// crying pose, switched through the one CameraWorldUIController. Each pose
// holds a figure of its own, and both wear what is equipped.
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/SceneNode.h"
#include "game/battle/souls/AnimationType.h"

namespace game {

class PlayerSkin;

class PlayerUI : public engine::Behaviour {
  BX_BEHAVIOUR(PlayerUI)
 public:
  engine::Ref<engine::SceneNode> IdleObject;
  engine::Ref<engine::SceneNode> CryObject;
  engine::Ref<PlayerSkin> playerSkin;

  // Dresses `playerSkin` and every other figure of the two poses.
  void LoadSkin();
  // Idle shows the idle pose, Cry the crying one (its figure's animator set
  // crying); anything else hides both.
  void SetAnimation(AnimationType type);
  // `playerSkin` and every figure of the two poses, each once.
  void CollectSkins(std::vector<PlayerSkin*>& out) const;
};

class CameraWorldUIController : public engine::Behaviour {
  BX_BEHAVIOUR(CameraWorldUIController)
 public:
  enum class Mode { IdleAlone = 0, WinNormal = 1, CryAlone = 2 };

  static constexpr engine::InstanceOf<CameraWorldUIController> Instance{};
  engine::Ref<PlayerUI> player;

  void OnSwitch(Mode mode);
};

}  // namespace game
