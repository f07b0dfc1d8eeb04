/*
 * Turns pointer events into a drop: a press picks the commander by a ray, drags move him with his
 * grab offset and highlight the floor under the pointer, and a release sends him to that floor or
 * back to his own. The handlers share the last pointer position and the held player, floor and
 * offset, which last from one press to its end. A drop is reported to PlayAssist first, then the
 * player is moved to the floor, and only then does the flow port start the encounter.
 */
#include "game/flow/PlayAssist.h"
#include "game/flow/GamePlayController.h"

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/TypeInfo.h"
#include "game/battle/GameFlowPort.h"
#include "game/battle/effects/ParticleManager.h"
#include "game/battle/field/Floor.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Player.h"
#include "game/flow/CameraManager.h"
#include "game/flow/GameController.h"

namespace game {

BX_REGISTER(GamePlayController, engine::Behaviour, BX_FIELD(layerPlayer), BX_FIELD(layerFloor),
            BX_FIELD(raycastDistance));

using engine::Vec3;

namespace {

// Builds the ray's layer mask, one bit per name: indices 3 and 5 give 8 | 32 = 40. A name with no
// index is skipped, so an empty or wholly unknown list gives 0.
std::uint32_t MaskOf(const std::vector<std::string>& names) {
  std::uint32_t mask = 0;
  for (const std::string& n : names)
    if (int i = engine::Layers::IndexOf(n); i >= 0) mask |= 1u << i;
  return mask;
}

engine::SceneNode* HitNode(engine::Camera* cam, engine::Vec2 screen, float length,
                           std::uint32_t mask) {
  if (!cam) return nullptr;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(cam->GetWorld(), cam->ScreenPointToRay(screen), length, mask, &hit))
    return nullptr;
  return hit.node;
}

// The commander is pressed anywhere on his figure, his weapon or his label:
// the box of his press area, a child of his, stands for him.
Player* PickPlayer(engine::Camera* cam, engine::Vec2 screen, float length, std::uint32_t mask) {
  engine::SceneNode* node = HitNode(cam, screen, length, mask);
  return node ? node->GetComponentInParent<Player>() : nullptr;
}

// Unlike PickPlayer, looks for the component on the hit node itself, so the Floor has to sit on
// the node that carries the collider.
Floor* PickFloor(engine::Camera* cam, engine::Vec2 screen, float length, std::uint32_t mask) {
  engine::SceneNode* node = HitNode(cam, screen, length, mask);
  return node ? node->GetComponent<Floor>() : nullptr;
}

engine::Camera* GameCamera() {
  CameraManager* rig = CameraManager::Instance;
  return rig ? rig->CameraGame.Get() : nullptr;
}

void Crack(Player* p) {
  if (ParticleManager* pm = ParticleManager::Instance) pm->CreateCrack(p);
}

}  // namespace

void GamePlayController::Awake() {}

// Guarded by isDown because CancelPress also switches off the select guide and moves the
// commander, which is only right while a press is open.
void GamePlayController::OnDisable() {
  if (isDown) CancelPress();
}

bool GamePlayController::Control() const {
  GameController* gc = GameController::Instance;
  return gc && gc->ControllGameEnabled();
}

Player* GamePlayController::TouchPlayer() const {
  return PickPlayer(engine::Camera::Main(GetWorld()), m_pointer, raycastDistance,
                    MaskOf(layerPlayer));
}

Floor* GamePlayController::TouchFloor() const {
  return PickFloor(GameCamera(), m_pointer, raycastDistance, MaskOf(layerFloor));
}

void GamePlayController::UpdateDeltaPosiion() {
  Player* p = player.Get();
  engine::Camera* cam = GameCamera();
  if (!p || !cam) return;
  Vec3 f = cam->ScreenToWorldPoint({m_pointer.x, m_pointer.y, 0});
  Vec3 at = p->Node()->Position();
  deltaPosition = {at.x - f.x, at.y - f.y, 0};
}

void GamePlayController::UpdatePLayer() {
  Player* p = player.Get();
  engine::Camera* cam = GameCamera();
  if (!p || !cam) return;
  Vec3 f = cam->ScreenToWorldPoint({m_pointer.x, m_pointer.y, 0});
  Vec3 at = p->Node()->Position();
  p->Node()->SetPosition({f.x + deltaPosition.x, f.y + deltaPosition.y, at.z + deltaPosition.z});
}

void GamePlayController::HideHighlight() {
  if (Floor* f = floorDrag.Get()) f->SetEnabledPSSelecting(false);
  floorDrag.Reset();
}

// Moving from one floor to another, or off all floors, clears the old highlight before the new one
// is lit, so one floor at most is marked.
void GamePlayController::UpdateFLoorDrag() {
  if (!player) return;
  Floor* f = TouchFloor();
  if (floorDrag && floorDrag.Get() != f) HideHighlight();
  if (f) {
    f->SetEnabledPSSelecting(true);
    floorDrag = f;
  }
}

void GamePlayController::OnPointerDown(const engine::PointerEventData& e) {
  // A second pointer going down during a press is ignored, since it would replace the held player
  // and offset.
  if (!Control() || isDown) return;
  m_pointer = e.position;
  // Set even when the ray misses the commander: the press then runs with a null player, the drag
  // steps do nothing, and the release just closes it.
  isDown = true;
  player = TouchPlayer();
  UpdateDeltaPosiion();
  UpdatePLayer();
  if (Player* p = player.Get()) {
    if (MapManager* map = MapManager::Instance) map->SetEnabledSelectGuide(true);
    p->SetAnimationNow(AnimationType::Idle);
    if (GameController* gc = GameController::Instance) gc->TutorialStop();
  }
}

void GamePlayController::OnDrag(const engine::PointerEventData& e) {
  if (!isDown) return;
  m_pointer = e.position;
  // An encounter took control while the commander was held (a chain, the
  // boss's arrival): let go of him at once.
  if (!Control()) {
    CancelPress();
    return;
  }
  UpdatePLayer();
  UpdateFLoorDrag();
}

void GamePlayController::OnPointerUp(const engine::PointerEventData& e) {
  if (!isDown) return;
  m_pointer = e.position;
  if (!Control()) {
    CancelPress();
    return;
  }
  if (MapManager* map = MapManager::Instance) map->SetEnabledSelectGuide(false);
  HideHighlight();
  if (Player* p = player.Get()) {
    Floor* f = TouchFloor();
    // No floor or a locked door is no drop: he returns to his current floor, and neither
    // PlayAssist nor the flow hears of it.
    if (!f || f->isDoorLocked()) {
      p->SetFoor(p->CurrentFloor());
      Crack(p);
    } else {
      // Has to come before OnFloor: the power recorded is the one he was dropped with, and the
      // encounter may change it.
      if (PlayAssist* assist = PlayAssist::Instance) assist->OnDropped(*f, p->Stat());
      p->SetFoor(f);
      GameFlowPort::Of(GetWorld()).OnFloor(p, f->GetTargetForPlayer());
      Crack(p);
    }
  }
  EndPress();
}

void GamePlayController::CancelPress() {
  if (MapManager* map = MapManager::Instance) map->SetEnabledSelectGuide(false);
  HideHighlight();
  Player* p = player.Get();
  // Back to his slot, unless something else (an encounter) is moving him.
  if (p && !p->Dead() && !p->IsRunning()) {
    if (Floor* f = p->CurrentFloor()) f->SetSoulLocalPosition(p);
  }
  EndPress();
}

void GamePlayController::EndPress() {
  player.Reset();
  isDown = false;
  deltaPosition = {};
}

}  // namespace game
