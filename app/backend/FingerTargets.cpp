/*
 * Turns battlefield objects into screen points and live floors, and tells when the game is still
 * moving, reading the managers afresh on each call.
 */
#include "app/backend/FingerTargets.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "game/battle/field/Castle.h"
#include "game/battle/field/Floor.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Soul.h"
#include "game/flow/CameraManager.h"
#include "game/flow/GameController.h"
#include "game/flow/PlayAssist.h"
#include "game/solver/Solver.h"

namespace app {

using engine::Vec2;
using engine::Vec3;

Vec2 ScreenOf(Vec3 world) {
  game::CameraManager* rig = game::CameraManager::Instance;
  engine::Camera* cam = rig ? rig->CameraGame.Get() : nullptr;
  if (!cam) return {};
  Vec3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

Vec3 MiddleOf(const engine::SceneNode& node) {
  Vec3 at = node.Position();
  if (auto* box = node.GetComponent<engine::BoxCollider>()) {
    Vec3 s = node.LossyScale();
    // The box centre is in the node's own space, so it is scaled, then rotated, then added:
    // unrotated at y = 3 with scale 2, a centre of y = 1 lands at 5.
    at = at + node.Rotation() * Vec3{box->center.x * s.x, box->center.y * s.y, box->center.z * s.z};
  }
  return at;
}

game::Floor* LiveFloor(const game::Drop& drop) {
  game::MapManager* map = game::MapManager::Instance;
  return map ? game::LiveFloorOf(*map, drop) : nullptr;
}

bool GameBusy(game::GameController& gc) {
  // One reason is enough to wait; the field is asked only when control is on and no encounter
  // runs.
  return !gc.ControllGameEnabled() || gc.EncounterRunning() ||
         game::FieldSettling(game::MapManager::Instance);
}

}  // namespace app
