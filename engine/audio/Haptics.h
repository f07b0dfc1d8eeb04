#pragma once
// Vibration. Phones have short buzzes and a few standard patterns; the
// desktop build has no motor, so the default device does nothing and a
// logging one can stand in to see what the game asks for.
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

// Writes "Haptic: MediumImpact" / "Haptic: vibrate 40 ms" lines to the log.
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

// The current device (a NullHaptics unless one was set).
HapticsDevice& Haptics();
// Installs a device the caller keeps alive; nullptr restores the default.
// Returns the one it replaces (nullptr for the default) so tests can put it back.
HapticsDevice* SetHaptics(HapticsDevice* device);

}  // namespace engine
