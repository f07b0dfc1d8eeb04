#pragma once
// Ease curves: the Penner set plus flash forms. Each maps the normalised time
// t (elapsed / duration, 0..1) to an eased fraction; 0 and 1 map exactly to
// the curve's ends so a finished tween lands on its exact end value.
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutFlash) + 1;

// The back overshoot that gives the classic 10% swing. Passed to an elastic
// ease it stands for "no amplitude given" (amplitude 1).
inline constexpr float kDefaultOvershoot = 1.70158f;

// overshootOrAmplitude: Back's overshoot, Elastic's amplitude (values below 1
// count as 1), Flash's number of flashes (rounded, at least 1; an odd count
// ends on the end value, an even count back on the start).
// period: Elastic's period (0 picks 0.3, or 0.45 for InOut); for Flash a value
// in -1..1 that makes later flashes weaker (< 0) or stronger (> 0).
float EaseValue(Ease e, float t, float overshootOrAmplitude = kDefaultOvershoot,
                float period = 0.0f);

// Names as content writes them ("OutQuad", "InOutBack"). An unknown name gives
// OutQuad, the default ease, and sets *ok to false (ok may be null).
Ease EaseFromName(std::string_view name, bool* ok = nullptr);
const char* EaseName(Ease e);

}  // namespace engine
