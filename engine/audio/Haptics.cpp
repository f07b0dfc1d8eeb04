#include "engine/audio/Haptics.h"

#include "engine/base/Log.h"

namespace engine {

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

void LogHaptics::Play(HapticPattern pattern) {
  Log::Info(std::string("Haptic: ") + HapticPatternName(pattern));
}

void LogHaptics::Vibrate(int milliseconds) {
  Log::Info("Haptic: vibrate " + std::to_string(milliseconds) + " ms");
}

namespace {
NullHaptics g_null;
HapticsDevice* g_device = nullptr;
}  // namespace

HapticsDevice& Haptics() { return g_device ? *g_device : g_null; }

HapticsDevice* SetHaptics(HapticsDevice* device) {
  HapticsDevice* old = g_device;
  g_device = device;
  return old;
}

}  // namespace engine
