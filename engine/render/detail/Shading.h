#pragma once
// The one fixed light of the world view, in view space: from the upper left,
// in front of the scene. Faces towards it are lit, the rest fall to ambient.
#include <cmath>

#include "engine/base/Math.h"

namespace engine::detail {

inline Color Shade(Color base, Vec3 viewNormal) {
  constexpr Vec3 kLight{-0.35f, 0.75f, -0.56f};  // towards the light, about unit length
  constexpr float kAmbient = 0.5f, kDiffuse = 0.5f;
  float d = Vec3::Dot(viewNormal, kLight);
  float k = kAmbient + kDiffuse * (d > 0 ? d : 0);
  return {base.r * k, base.g * k, base.b * k, base.a};
}

inline Color OutlineShade(Color base) {
  return {base.r * 0.3f, base.g * 0.3f, base.b * 0.3f, base.a};
}

}  // namespace engine::detail
