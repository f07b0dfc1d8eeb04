/*
 * Turns haptic patterns into timed pulses and plays them on a motor. ShapeOf and BuzzOf build a
 * shape, PulseHaptics::Start stores it with the motor's current time, and later Update calls buzz
 * the pulses as they fall due. Haptics picks the device that requests go to: an installed one,
 * else the opened motor, else one that does nothing. LogHaptics asks for the opened motor
 * directly, since going through Haptics would lead back to itself while it is installed.
 */
#include "engine/audio/Haptics.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

// Defined with the SDL motor.
HapticsDevice* OpenedHaptics();

const char* HapticPatternName(HapticPattern p) {
  switch (p) {
    case HapticPattern::Warning:
      return "Warning";
    case HapticPattern::Failure:
      return "Failure";
    case HapticPattern::Success:
      return "Success";
    case HapticPattern::LightImpact:
      return "LightImpact";
    case HapticPattern::MediumImpact:
      return "MediumImpact";
    case HapticPattern::HeavyImpact:
      return "HeavyImpact";
    case HapticPattern::Tap:
      return "Tap";
    case HapticPattern::Vibrate:
      return "Vibrate";
    case HapticPattern::Selection:
      return "Selection";
  }
  return "?";
}

namespace {
// Pulses beyond kMaxPulses are dropped, so count stays within the array. List them by rising atMs,
// the order Update walks them in.
HapticShape Shape(std::initializer_list<HapticPulse> pulses) {
  HapticShape s;
  for (const HapticPulse& p : pulses)
    if (s.count < HapticShape::kMaxPulses) s.pulses[s.count++] = p;
  return s;
}
}  // namespace

// Short enough to feel like a click, not a buzz; the notifications are told
// apart by rhythm: success rises, warning knocks twice, failure three times.
HapticShape ShapeOf(HapticPattern pattern) {
  switch (pattern) {
    case HapticPattern::Warning:
      return Shape({{0, 40, 0.7f}, {110, 40, 0.7f}});
    case HapticPattern::Failure:
      return Shape({{0, 45, 0.9f}, {90, 45, 0.9f}, {180, 70, 1.0f}});
    case HapticPattern::Success:
      return Shape({{0, 30, 0.5f}, {90, 45, 0.9f}});
    case HapticPattern::LightImpact:
      return Shape({{0, 15, 0.35f}});
    case HapticPattern::MediumImpact:
      return Shape({{0, 25, 0.6f}});
    case HapticPattern::HeavyImpact:
      return Shape({{0, 40, 1.0f}});
    case HapticPattern::Tap:
      return Shape({{0, 20, 0.5f}});
    case HapticPattern::Vibrate:
      return Shape({{0, 400, 1.0f}});
    case HapticPattern::Selection:
      return Shape({{0, 8, 0.25f}});
  }
  return {};
}

HapticShape BuzzOf(int milliseconds) {
  // The clamp also keeps the value within uint16_t, so the cast below loses nothing: 0 becomes 1
  // and 9000 becomes 5000.
  const int ms = std::clamp(milliseconds, 1, 5000);
  return Shape({{0, static_cast<std::uint16_t>(ms), 1.0f}});
}

void PulseHaptics::Start(const HapticShape& shape) {
  m_shape = shape;
  m_startMs = m_motor.NowMs();
  m_next = 0;
  // Every shape built here begins at 0 ms, so this buzzes the first pulse without waiting for the
  // next frame.
  Update();
}

void PulseHaptics::Update() {
  if (!Busy()) return;
  const std::uint64_t elapsed = m_motor.NowMs() - m_startMs;
  // A late frame skips pulses whose time has passed but for the newest one.
  int due = m_next;
  while (due + 1 < m_shape.count && m_shape.pulses[due + 1].atMs <= elapsed) ++due;
  if (m_shape.pulses[due].atMs > elapsed) return;
  const HapticPulse& p = m_shape.pulses[due];
  m_motor.Buzz(p.strength, p.ms);
  // After the last pulse this equals count and Busy turns false, even while that buzz still runs.
  // Failure at 200 ms with m_next 1 skips the pulse at 90, plays the one at 180 and leaves 3.
  m_next = due + 1;
}

void LogHaptics::Play(HapticPattern pattern) {
  Log::Info(std::string("Haptic: ") + HapticPatternName(pattern));
  if (HapticsDevice* motor = OpenedHaptics()) motor->Play(pattern);
}

void LogHaptics::Vibrate(int milliseconds) {
  Log::Info("Haptic: vibrate " + std::to_string(milliseconds) + " ms");
  if (HapticsDevice* motor = OpenedHaptics()) motor->Vibrate(milliseconds);
}

namespace {
NullHaptics g_null;
HapticsDevice* g_device = nullptr;
}  // namespace

HapticsDevice& Haptics() {
  if (g_device) return *g_device;
  if (HapticsDevice* motor = OpenedHaptics()) return *motor;
  return g_null;
}

HapticsDevice* SetHaptics(HapticsDevice* device) {
  HapticsDevice* old = g_device;
  g_device = device;
  return old;
}

}  // namespace engine
