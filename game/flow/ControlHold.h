#pragma once
// The user's control of his commander, taken for as long as a hold lives. An
// encounter keeps one in its routine, so control comes back on whatever path
// the routine ends: its last line, an early return, or the routine destroyed
// by a level reset. Holds add up, so a chest chain that a duel's quest check
// starts keeps control after the duel's own hold has ended.
#include "engine/scene/Object.h"

namespace game {

class GameController;

class ControlHold {
 public:
  ControlHold() = default;
  explicit ControlHold(GameController& controller);
  ControlHold(ControlHold&& other) noexcept;
  ControlHold& operator=(ControlHold&& other) noexcept;
  ControlHold(const ControlHold&) = delete;
  ControlHold& operator=(const ControlHold&) = delete;
  ~ControlHold() { Release(); }

  // Gives control back now; the end of the scope then does nothing.
  void Release();
  bool Held() const { return static_cast<bool>(m_controller); }

 private:
  engine::Ref<GameController> m_controller;
  // The controller's reset count when the hold was taken: a reset drops
  // every hold at once, and an older hold must not give back a newer one.
  int m_epoch = 0;
};

}  // namespace game
