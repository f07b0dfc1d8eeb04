#pragma once
// The battlefield on its own: content/scenes/battle.json (cameras, sky and
// ground, the battle managers, the avatar), the sound services and the
// shop's saved equipment, then a level of the catalogue built on the map.
// `--scene duel` is a scripted fight on one floor for a person to watch.
#include "app/backend/AppServices.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/TypeInfo.h"

namespace engine {
class World;
}

namespace app {

// Loads battle.json with the sound services and the avatar; no level yet.
// The game's own scene builds on this.
bool LoadBattlefield(engine::World& world, AppServices& services);
// LoadBattlefield, then level services.level (1-based; 0: the saved one) on
// the map, the camera at enemy castle services.cameraCastle when >= 0.
bool BuildBattle(engine::World& world, AppServices& services);
// Two commanders on one floor, attacking until one is thrown; again and
// again, a few seconds apart.
bool BuildDuel(engine::World& world, AppServices& services);

// Runs the duel: a fresh one-floor level, the player stepping up to the
// enemy, both swinging, the enemy thrown; then again.
class DuelDirector : public engine::Behaviour {
  BX_BEHAVIOUR(DuelDirector)
 public:
  float restartSeconds = 6;

  void Start() override;
  void Update() override;
  bool Fighting() const { return m_fighting; }

 private:
  void Begin();
  float m_elapsed = 0;
  bool m_fighting = false;
};

}  // namespace app
