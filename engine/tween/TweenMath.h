#pragma once
// The value maths behind rotation and punch tweens, apart from the pool.
#include "engine/base/Math.h"
#include "engine/tween/Ease.h"

namespace engine::tweenmath {

// end - start in degrees, taken the short way round (-180..180]; a half turn
// goes forward.
float ShortestAngleDelta(float start, float end);

// Segments of a punch: max(2, (int)(vibrato * duration)).
int PunchSegments(float duration, int vibrato);

// Offset from the start that segment i ends on: +punch, then alternating and
// shrinking by |punch| / segments each step, the last one 0.
Vec3 PunchOffset(Vec3 punch, int segments, float elasticity, int i);

// Offset at a fraction 0..1 of the punch's time; segment i lasts a share
// proportional to i + 1 and is eased on its own.
Vec3 PunchOffsetAt(Vec3 punch, int segments, float elasticity, double fraction, Ease ease,
                   float overshoot, float period);

}  // namespace engine::tweenmath
