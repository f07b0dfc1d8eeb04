/*
 * Spins the wheel to a sector picked before it starts moving. Run fixes the index and the total
 * turn, RotateWheel plays the turn frame by frame, and Land sets the final angle and calls back;
 * Finish goes straight to Land. m_spinning makes sure a spin lands only once. SetWheelAngle also
 * turns the labels back by the wheel's angle.
 */
#include "game/ui/UILuckWheelAction.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/World.h"

namespace game {

BX_REGISTER(UILuckWheelAction, engine::Behaviour, BX_FIELD(Wheel), BX_FIELD(SelectIcon),
            BX_FIELD(numberOfGift), BX_FIELD(timeRotate), BX_FIELD(numberCircleRotate),
            BX_FIELD(curve), BX_FIELD(uprightNodes));

void UILuckWheelAction::Init() {
  // 8 gifts give 45 degrees; a count of 0 or less falls back to one full-circle sector, as in Run.
  angleOfOneGift = numberOfGift > 0 ? CIRCLE / static_cast<float>(numberOfGift) : CIRCLE;
  if (engine::SceneNode* wheel = Wheel.Get()) KeepUpright(wheel->LocalRotation().EulerAngles().z);
}

float UILuckWheelAction::RestAngle(int index) const {
  float a = -(angleOfOneGift * static_cast<float>(index + 3) + CIRCLE * numberCircleRotate);
  // fmod keeps the sign: for index 1 of 8 with 5 circles, -1980 becomes -180 and then 180.
  a = std::fmod(a, CIRCLE);
  return a < 0 ? a + CIRCLE : a;
}

void UILuckWheelAction::Run(engine::Callback<int> callback) {
  StopAllRoutines();
  m_spinning = false;
  engine::SceneNode* wheel = Wheel.Get();
  m_start = wheel ? wheel->LocalRotation().EulerAngles().z : 0;
  currentTime = 0;
  int count = std::max(numberOfGift, 1);
  m_index = std::min(engine::Random::Range(1, count + 1), count);
  engine::Log::Info("indexGiftRandom: " + std::to_string(m_index));
  // Includes the start so that m_start - m_turn cancels it: index 1 of 8 with no extra circles
  // rests at -(45 * 4) = -180 degrees.
  m_turn = m_start + angleOfOneGift * static_cast<float>(m_index) + numberCircleRotate * CIRCLE -
           angleOfOneGift + 4 * angleOfOneGift;
  m_callback = std::move(callback);
  m_spinning = true;
  m_routine = StartRoutine(RotateWheel());
}

engine::Routine UILuckWheelAction::RotateWheel() {
  // A timeRotate of 0 skips the loop and lands without turning.
  while (currentTime < timeRotate) {
    co_await engine::WaitForEndOfFrame();
    currentTime += GetWorld().DeltaTime();
    float t = timeRotate > 0 ? std::min(currentTime / timeRotate, 1.0f) : 1.0f;
    SetWheelAngle(m_start - m_turn * EvaluateCurve(curve, t));
  }
  Land();
  co_await engine::NextFrame();
}

void UILuckWheelAction::Finish() {
  if (!m_spinning) return;
  StopRoutine(m_routine);
  Land();
}

void UILuckWheelAction::Land() {
  if (!m_spinning) return;
  m_spinning = false;
  // Where the curve ends (1): the resting angle of the index, whatever the start.
  SetWheelAngle(m_start - m_turn);
  // Taken out before the call, so a callback that starts a new Run does not have its new callback
  // wiped.
  engine::Callback<int> callback = std::move(m_callback);
  m_callback = {};
  if (callback) callback(m_index);
}

void UILuckWheelAction::SetWheelAngle(float degrees) {
  if (engine::SceneNode* wheel = Wheel.Get())
    wheel->SetLocalRotation(engine::Quat::Euler(0, 0, degrees));
  KeepUpright(degrees);
}

void UILuckWheelAction::KeepUpright(float wheelDegrees) {
  // A label's box turns with its node but its glyphs do not: turned with the wheel, a gift's
  // number and unit would slide sideways into each other.
  for (const auto& ref : uprightNodes)
    if (engine::SceneNode* n = ref.Get())
      n->SetLocalRotation(engine::Quat::Euler(0, 0, -wheelDegrees));
}

}  // namespace game
