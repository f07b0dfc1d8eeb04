/*
 * Reads a piecewise-linear curve by scanning for the first segment whose end reaches t.
 */
#include "game/ui/CountCurve.h"

namespace game {

BX_REGISTER_RECORD(CurveKey, BX_FIELD(time), BX_FIELD(value));

float EvaluateCurve(const std::vector<CurveKey>& keys, float t) {
  if (keys.empty()) return t;
  if (t <= keys.front().time) return keys.front().value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const CurveKey& a = keys[i - 1];
    const CurveKey& b = keys[i];
    if (t > b.time) continue;
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    // Between keys (0, 0) and (0.5, 0.8), t = 0.25 is halfway and gives 0.4.
    return a.value + (b.value - a.value) * ((t - a.time) / span);
  }
  return keys.back().value;
}

}  // namespace game
