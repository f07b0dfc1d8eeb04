/*
 * Ties one control hold on the GameController to an object's lifetime; moving hands the hold over
 * and leaves the source empty.
 */
#include "game/flow/ControlHold.h"

#include <utility>

#include "game/flow/GameController.h"

namespace game {

ControlHold::ControlHold(GameController& controller)
    : m_controller(&controller), m_epoch(controller.TakeControl()) {}

ControlHold::ControlHold(ControlHold&& other) noexcept
    : m_controller(std::exchange(other.m_controller, nullptr)), m_epoch(other.m_epoch) {}

ControlHold& ControlHold::operator=(ControlHold&& other) noexcept {
  if (this != &other) {
    Release();
    m_controller = std::exchange(other.m_controller, nullptr);
    m_epoch = other.m_epoch;
  }
  return *this;
}

void ControlHold::Release() {
  GameController* controller = m_controller.Get();
  // Cleared before the controller is called, so a second Release finds nothing to give back.
  m_controller.Reset();
  if (controller) controller->GiveControlBack(m_epoch);
}

}  // namespace game
