#pragma once
// The drag input: press on the player's commander, drag him over a floor and
// let go. It sits on the gameplay screen's full-screen input surface and
// takes that surface's pointer events; every handler also asks the level's
// flow whether the user has control.
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/ui/PointerHandler.h"

namespace game {

class Floor;
class Player;

class GamePlayController : public engine::Behaviour, public engine::PointerHandler {
  BX_BEHAVIOUR(GamePlayController)
 public:
  static constexpr engine::InstanceOf<GamePlayController> Instance{};

  // Layer names for the two rays (content).
  std::vector<std::string> layerPlayer{"Player"};
  std::vector<std::string> layerFloor{"Floor"};
  float raycastDistance = 50;

  bool isDown = false;
  engine::Vec3 deltaPosition;
  engine::Ref<Player> player;
  engine::Ref<Floor> floorDrag;

  void Awake() override;
  // The surface going away (play ended, screen hidden) ends a press.
  void OnDisable() override;

  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;

  // The screen point the handlers work with (the pointer's last position).
  engine::Vec2 PointerScreen() const { return m_pointer; }

 private:
  Player* TouchPlayer() const;
  Floor* TouchFloor() const;
  void UpdateDeltaPosiion();
  void UpdatePLayer();
  void UpdateFLoorDrag();
  void HideHighlight();
  // Ends a press whose release can no longer be taken: the commander goes
  // back to his floor instead of hanging where the finger left him.
  void CancelPress();
  void EndPress();
  bool Control() const;

  engine::Vec2 m_pointer;
};

}  // namespace game
