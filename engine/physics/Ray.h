#pragma once
// A half-line in world space, for ray casts and camera picking.
#include "engine/base/Math.h"

namespace engine {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // need not be normalised

  Vec3 GetPoint(float distance) const { return origin + direction.Normalized() * distance; }
};

}  // namespace engine
