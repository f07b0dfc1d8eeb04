#pragma once
// Vibration. Phones have short buzzes and a few standard patterns; a gamepad
// has a rumble motor. Each pattern is played as a few timed pulses on
// whatever motor SDL finds (OpenHaptics); without one the default device
// does nothing, and a logging one can stand in to see what the game asks for.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class HapticPattern : std::uint8_t {
  Warning,
  Failure,
  Success,  // notification patterns
  LightImpact,
  MediumImpact,
  HeavyImpact,
  Tap,        // the default short tap
  Vibrate,    // a plain device vibration
  Selection,  // a selection tick
};

const char* HapticPatternName(HapticPattern p);

// One buzz of a pattern: `atMs` after the pattern starts, `ms` long, at a
// strength of 0..1.
struct HapticPulse {
  std::uint16_t atMs = 0;
  std::uint16_t ms = 0;
  float strength = 0;
};

struct HapticShape {
  static constexpr int kMaxPulses = 3;
  std::array<HapticPulse, kMaxPulses> pulses{};
  int count = 0;
};

// The pulses each pattern is made of: impacts are one short knock of their
// strength, the notifications two or three, the plain vibration one long buzz.
HapticShape ShapeOf(HapticPattern pattern);
// A buzz of the given length at full strength (clamped to 1..5000 ms).
HapticShape BuzzOf(int milliseconds);

class HapticsDevice {
 public:
  virtual ~HapticsDevice() = default;
  virtual void Play(HapticPattern pattern) = 0;
  // A buzz of the given length.
  virtual void Vibrate(int milliseconds) = 0;
};

class NullHaptics final : public HapticsDevice {
 public:
  void Play(HapticPattern) override {}
  void Vibrate(int) override {}
};

// Writes "Haptic: MediumImpact" / "Haptic: vibrate 40 ms" lines to the log,
// and still vibrates when a motor is open.
class LogHaptics final : public HapticsDevice {
 public:
  void Play(HapticPattern pattern) override;
  void Vibrate(int milliseconds) override;
};

// Keeps every request, for tests.
class RecordingHaptics final : public HapticsDevice {
 public:
  void Play(HapticPattern pattern) override { patterns.push_back(pattern); }
  void Vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }
  std::vector<HapticPattern> patterns;
  std::vector<int> vibrations;
};

// Something that buzzes for a while at a strength: a gamepad's rumble, a
// phone's vibrator. A new buzz replaces the running one.
class HapticMotor {
 public:
  virtual ~HapticMotor() = default;
  virtual void Buzz(float strength, int milliseconds) = 0;
  // A steady real-time clock in milliseconds (vibration is felt in real
  // time, whatever the game's clock does).
  virtual std::uint64_t NowMs() const = 0;
};

// Plays patterns on a motor, pulse by pulse: the first at once, the later
// ones from Update(). A new pattern replaces the one still playing.
class PulseHaptics final : public HapticsDevice {
 public:
  explicit PulseHaptics(HapticMotor& motor) : m_motor(motor) {}
  void Play(HapticPattern pattern) override { Start(ShapeOf(pattern)); }
  void Vibrate(int milliseconds) override { Start(BuzzOf(milliseconds)); }
  // Starts the pulses that are due.
  void Update();
  bool Busy() const { return m_next < m_shape.count; }

 private:
  void Start(const HapticShape& shape);

  HapticMotor& m_motor;
  HapticShape m_shape;
  std::uint64_t m_startMs = 0;
  int m_next = 0;
};

// The current device: the one set with SetHaptics, else the motor SDL
// opened, else one that does nothing.
HapticsDevice& Haptics();
// Installs a device the caller keeps alive; nullptr restores the default.
// Returns the one it replaces (nullptr for the default) so tests can put it back.
HapticsDevice* SetHaptics(HapticsDevice* device);

// Looks for something SDL can vibrate: a game controller with rumble, else a
// haptic device that can rumble (a phone's vibrator). False, silently, when
// there is none; the default device then stays silent.
bool OpenHaptics();
void CloseHaptics();
// Once a frame: plays the later pulses of a running pattern.
void UpdateHaptics();

}  // namespace engine
