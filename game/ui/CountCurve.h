#pragma once
// A curve set by content as key points, read with straight lines between
// them: the HUD's counting figures use it to map the elapsed share of a count
// to the share of the change shown.
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace game {

struct CurveKey {
  BX_RECORD(CurveKey)
  float time = 0;
  float value = 0;
};

// Keys in rising time. Before the first key the first value holds, after the
// last the last; no keys reads as the straight line value = t.
float EvaluateCurve(const std::vector<CurveKey>& keys, float t);

}  // namespace game
