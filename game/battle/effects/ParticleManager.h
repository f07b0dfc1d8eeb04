#pragma once
// Holds the two effect templates that are not in the template catalogue: the glow of a power-up
// and the crack where the player is dropped.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/SceneNode.h"
#include "game/battle/effects/PS.h"

namespace game {

class Soul;

class ParticleManager : public engine::Behaviour {
  BX_BEHAVIOUR(ParticleManager)
 public:
  static constexpr engine::InstanceOf<ParticleManager> Instance{};

  engine::Ref<engine::SceneNode> UpgradeObj;  // templates carrying a PS, content
  engine::Ref<engine::SceneNode> CrackObj;

  // At the commander's world position; nothing without one.
  PS* CreateUpgrade(Soul* obj);
  PS* CreateCrack(Soul* obj);

 private:
  static PS* CreateAt(engine::SceneNode* templ, Soul* obj);
};

}  // namespace game
