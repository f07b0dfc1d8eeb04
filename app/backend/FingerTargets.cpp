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
#include "game/solver/Solver.h"

namespace app {

using engine::Vec2;
using engine::Vec3;

namespace {

bool FloorsMoving() {
  game::MapManager* map = game::MapManager::Instance;
  if (!map) return false;
  engine::TweenManager& tweens = map->GetWorld().Tweens();
  for (const auto& list : {map->CompetitorCastles(), map->PlayerCastles()})
    for (const auto& c : list)
      if (c)
        for (game::Floor* f : game::MapManager::GetFloors(c.Get())) {
          if (tweens.IsTweening(f->Node())) return true;
          for (const auto& soul : f->Souls())
            if (soul && soul->GetSoulType() == game::SoulData::SoulType::Key &&
                tweens.IsTweening(soul->Node()))
              return true;
        }
  return false;
}

}  // namespace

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
    at = at + node.Rotation() * Vec3{box->center.x * s.x, box->center.y * s.y, box->center.z * s.z};
  }
  return at;
}

game::Floor* LiveFloor(const game::Drop& drop) {
  game::MapManager* map = game::MapManager::Instance;
  if (!map) return nullptr;
  const game::LevelData& copy = map->GetLevelData();
  if (drop.castle < 0 || drop.castle >= copy.CastleCount()) return nullptr;
  const auto& floors = copy.Castles[static_cast<std::size_t>(drop.castle)].floors;
  if (drop.floor < 0 || drop.floor >= static_cast<int>(floors.size())) return nullptr;
  const game::FloorData* record = &floors[static_cast<std::size_t>(drop.floor)];
  for (const auto& list : {map->CompetitorCastles(), map->PlayerCastles()})
    for (const auto& c : list)
      if (c)
        for (game::Floor* f : game::MapManager::GetFloors(c.Get()))
          if (f->GetFloorData() == record) return f;
  return nullptr;
}

bool GameBusy(game::GameController& gc) {
  game::CameraManager* rig = game::CameraManager::Instance;
  return !gc.ControllGameEnabled() || gc.EncounterRunning() || (rig && rig->IsMoving()) ||
         FloorsMoving();
}

}  // namespace app
