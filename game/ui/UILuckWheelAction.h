#pragma once
// The lucky wheel's turning. Run picks a sector (1..numberOfGift, evenly), turns the wheel
// through numberCircleRotate full circles along `curve` over timeRotate seconds and comes to
// rest at -(angleOfOneGift * (index + 3) + 360 * numberCircleRotate) degrees whatever its
// start, then hands the index to the callback. Content lays the sectors out so that the one
// under the pointer at that angle carries the index's gift.
#include <vector>

#include "engine/base/Callback.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneNode.h"
#include "game/ui/CountCurve.h"

namespace game {

class UILuckWheelAction : public engine::Behaviour {
  BX_BEHAVIOUR(UILuckWheelAction)
 public:
  static constexpr float CIRCLE = 360;

  engine::Ref<engine::SceneNode> Wheel;
  engine::Ref<engine::SceneNode> SelectIcon;  // the fixed pointer
  int numberOfGift = 8;
  float timeRotate = 0;          // seconds
  float numberCircleRotate = 0;  // extra full turns
  // Elapsed share of the spin (0..1) to the share of the whole turn.
  std::vector<CurveKey> curve;
  // Nodes on the wheel kept upright while it turns (the gift labels, whose lines would
  // otherwise swing round each other).
  std::vector<engine::Ref<engine::SceneNode>> uprightNodes;

  void Init();
  // Stops a spin under way (its callback is dropped) and starts a new one.
  void Run(engine::Callback<int> callback);
  // Ends a spin under way at once: the wheel jumps to its resting angle and the callback gets
  // the index picked at the start. Nothing when idle. Called before the panel goes away, so a
  // spin's gift is never lost with its routine.
  void Finish();

  bool IsSpinning() const { return m_spinning; }
  int PickedIndex() const { return m_index; }
  float AngleOfOneGift() const { return angleOfOneGift; }
  // The wheel's resting angle for an index, in degrees (0..360).
  float RestAngle(int index) const;
  // Turns the wheel to an angle, its upright nodes turned back to stay level.
  void SetWheelAngle(float degrees);

  void Awake() override { Init(); }

 private:
  engine::Routine RotateWheel();
  void KeepUpright(float wheelDegrees);
  void Land();

  float angleOfOneGift = 45;
  float currentTime = 0;
  float m_start = 0, m_turn = 0;
  int m_index = 0;
  bool m_spinning = false;
  engine::Callback<int> m_callback;
  engine::RoutineHandle m_routine;
};

}  // namespace game
