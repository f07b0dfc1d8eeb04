#pragma once
// Comparisons of engine values with a tolerance, for tests.
#include <gtest/gtest.h>

#include "engine/base/Math.h"

namespace testsupport {

inline void ExpectVec(engine::Vec3 a, engine::Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace testsupport
