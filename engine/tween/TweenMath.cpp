/*
 * Folds an angle difference into a short turn and shapes the decaying swing of a punch, as
 * stateless functions; PunchOffsetAt finds the segment under a time fraction and eases between the
 * ends PunchOffset gives.
 */
#include "engine/tween/TweenMath.h"

#include <algorithm>
#include <cmath>

namespace engine::tweenmath {

float ShortestAngleDelta(float start, float end) {
  // fmod drops whole turns but keeps the sign: 350 to 10 gives -340, which the last step folds to
  // +20.
  float d = std::fmod(end - start, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

int PunchSegments(float duration, int vibrato) {
  float n = static_cast<float>(vibrato) * duration;
  // Guard the cast: a huge duration must not overflow the int.
  return n >= 1e6f ? 1000000 : std::max(2, static_cast<int>(n));
}

Vec3 PunchOffset(Vec3 punch, int segments, float elasticity, int i) {
  if (i <= 0) return punch;
  if (i >= segments - 1) return {};
  float length = punch.Length();
  float s = length - static_cast<float>(i) * length / static_cast<float>(segments);
  // With length 10, 5 segments and elasticity 1 the ends run 10, -8, 6, -4, 0; elasticity scales
  // only the odd, backward swings.
  float size = (i % 2 == 1) ? -std::min(length, s * elasticity) : std::min(length, s);
  return punch.Normalized() * size;
}

Vec3 PunchOffsetAt(Vec3 punch, int segments, float elasticity, double fraction, Ease ease,
                   float overshoot, float period) {
  if (fraction >= 1) return {};
  if (fraction < 0) fraction = 0;
  // Segment i spans weights [i(i+1)/2, (i+1)(i+2)/2) of n(n+1)/2.
  double total = 0.5 * segments * (segments + 1);
  // With 5 segments total is 15, so fraction 0.3 gives pos 4.5: segment 2 begins at 3 and lasts 3,
  // so u is 0.5.
  double pos = fraction * total;
  // Largest i with i(i+1)/2 <= pos, from the root, nudged for rounding.
  int i = static_cast<int>((std::sqrt(8 * pos + 1) - 1) / 2);
  i = std::clamp(i, 0, segments - 1);
  while (i > 0 && 0.5 * i * (i + 1) > pos) --i;
  while (i < segments - 1 && 0.5 * (i + 1) * (i + 2) <= pos) ++i;
  double begin = 0.5 * i * (i + 1);
  double u = (pos - begin) / (i + 1);
  float eased = EaseValue(ease, static_cast<float>(u), overshoot, period);
  // PunchOffset gives the full punch for i of 0 or less, so the first segment's zero start is set
  // here.
  Vec3 from = i == 0 ? Vec3{} : PunchOffset(punch, segments, elasticity, i - 1);
  Vec3 to = PunchOffset(punch, segments, elasticity, i);
  return from + (to - from) * eased;
}

}  // namespace engine::tweenmath
