#pragma once
// Conversions between our math types and Bullet's.
#include <cmath>

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/base/Math.h"

namespace engine::physics_internal {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform MakeTransform(Quat r, Vec3 p) { return btTransform(ToBt(r), ToBt(p)); }
// A node moved or turned to NaN or infinity by a bad computation: bodies keep
// their last pose rather than take it (Bullet never recovers from NaN).
inline bool IsFinite(const btTransform& t) {
  const btVector3& o = t.getOrigin();
  const btMatrix3x3& b = t.getBasis();
  float sum = o.x() + o.y() + o.z();
  for (int i = 0; i < 3; ++i) sum += b[i].x() + b[i].y() + b[i].z();
  return std::isfinite(sum);
}

}  // namespace engine::physics_internal
