/*
 * Pins down the conventions of the base helpers that other code builds on: angle ranges and
 * turning direction of quaternions, the bounds of random ranges, and what a log capture stores.
 * The random tests seed the shared generator themselves, so their outcome does not depend on which
 * tests ran before.
 */
#include <gtest/gtest.h>

#include "support/Expect.h"

#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/base/Random.h"

using namespace engine;
using testsupport::ExpectVec;

TEST(Quat, EulerRoundTripsAndWrapsInto0To360) {
  struct Case { Vec3 in, out; };
  const Case cases[] = {
      {{0, 0, 90}, {0, 0, 90}},     {{0, 0, -90}, {0, 0, 270}}, {{30, 0, 0}, {30, 0, 0}},
      {{0, 45, 0}, {0, 45, 0}},     {{10, 20, 30}, {10, 20, 30}}, {{0, 0, 720}, {0, 0, 0}},
  };
  // Angles come back in 0 to 360, so -90 returns as 270 and two full turns (720) as 0.
  for (const auto& c : cases) ExpectVec(Quat::Euler(c.in).EulerAngles(), c.out, 1e-3f);
  EXPECT_NEAR(Quat::Euler(0, 0, -30).AngleZ(), 330, 1e-3);
}

TEST(Quat, RotatesVectorsAndComposes) {
  Quat z90 = Quat::Euler(0, 0, 90);
  ExpectVec(z90 * Vec3{1, 0, 0}, {0, 1, 0});
  // Two quarter turns about Z make a half turn, which takes +X to -X.
  ExpectVec((z90 * z90) * Vec3{1, 0, 0}, {-1, 0, 0});
  ExpectVec((z90.Inverse() * z90) * Vec3{0.3f, 2, -1}, {0.3f, 2, -1});
  // Fixes the direction of a turn about Y: +90 degrees takes +Z to +X.
  ExpectVec(Quat::Euler(0, 90, 0) * Vec3{0, 0, 1}, {1, 0, 0});
}

TEST(Random, IntRangeExcludesUpperBoundAndFloatRangeIncludesBoth) {
  Random::Seed(7);
  bool seen[3] = {};
  for (int i = 0; i < 300; ++i) {
    int v = Random::Range(0, 3);
    // The bounds are ASSERTs because v indexes seen[3] just below; a bad draw must end the test
    // before that write.
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    seen[v] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  // An empty or reversed int range yields its lower argument instead of failing.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 4), 5);
  for (int i = 0; i < 300; ++i) {
    float f = Random::Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
  }
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, SeedMakesDrawsRepeatable) {
  Random::Seed(42);
  int a = Random::Range(0, 1000000);
  float b = Random::Value();
  Random::Seed(42);
  // The draws must come in the same order as after the first seeding, int and then float.
  EXPECT_EQ(Random::Range(0, 1000000), a);
  EXPECT_EQ(Random::Value(), b);
}

TEST(Log, CaptureCollectsLinesWithLevelsAndNoPrefix) {
  LogCapture capture;
  Log::Info("hello");
  Log::Warning("careful");
  Log::Error("broken");
  // Stops here on a wrong count, since Lines()[0] needs at least one entry.
  ASSERT_EQ(capture.Lines().size(), 3u);
  EXPECT_EQ(capture.Lines()[0].text, "hello");
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(capture.Contains("broken"));
}
