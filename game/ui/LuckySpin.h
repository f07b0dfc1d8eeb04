#pragma once
// The multiplier dial of the level-complete screen: a pointer (SelectIcon)
// turning clockwise without pause over numberOfGift sectors labelled x2, x3,
// x4, x5, x2, ... going clockwise from the top. Every physics step while it
// runs it tells the screen the multiplier now under the pointer.
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneNode.h"

namespace game {

class LuckySpin : public engine::Behaviour {
  BX_BEHAVIOUR(LuckySpin)
 public:
  static constexpr float CIRCLE = 360;

  engine::Ref<engine::SceneNode> SelectIcon;  // the pointer that turns
  int numberOfGift = 9;
  float timeRotate = 0;  // degrees per second

  // Lays out one sector label per sector (from the catalogue's template).
  void Init();
  void Run() { isRun = true; }
  void Stop() { isRun = false; }
  void Show();
  void Hide();
  bool IsRunning() const { return isRun; }

  // The pointer's angle about the view axis, in [0, 360).
  float PointerAngle() const;
  // The multiplier under the pointer now.
  int Multiplier() const { return MultiplierAt(PointerAngle(), numberOfGift); }
  // The multiplier shown at pointer angle z (degrees) on a dial of `sectors`.
  static int MultiplierAt(float z, int sectors);
  // What sector i is labelled with: 2 + i mod 4.
  static int SectorMultiplier(int sector) { return sector % 4 + 2; }

  void FixedUpdate() override;

 private:
  float angleOfOneGift = CIRCLE / 9;
  bool isRun = false;
  bool m_labelled = false;
};

}  // namespace game
