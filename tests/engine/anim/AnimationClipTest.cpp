/*
 * Checks how a clip samples its keys and works out its length, without a world or an animator.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"

using namespace engine;

namespace {
// One sample time with the expected rotation and height, so both kinds of key are checked at the
// same moment.
struct SampleCase {
  float t;
  float angle;  // degrees about z
  float y;
};

class ClipSampleTest : public ::testing::TestWithParam<SampleCase> {};

// Keys at 0 (0 deg, y 0), 0.5 (60 deg, y 2) and 1 (90 deg, y 1).
const std::vector<RotationKey> kRotation = {
    {0, Quat::Euler(0, 0, 0)}, {0.5f, Quat::Euler(0, 0, 60)}, {1, Quat::Euler(0, 0, 90)}};
const std::vector<PositionKey> kPosition = {{0, {0, 0, 0}}, {0.5f, {0, 2, 0}}, {1, {0, 1, 0}}};
}  // namespace

// At 0.25, halfway between the first two keys, 0 and 60 degrees give 30, and heights 0 and 2 give
// 1. Times -1 and 3 lie outside the keys and take the end values.
TEST_P(ClipSampleTest, InterpolatesBetweenKeysAndHoldsTheEnds) {
  const SampleCase c = GetParam();
  EXPECT_NEAR(AnimationClip::SampleRotation(kRotation, c.t).AngleZ(), c.angle, 1e-3);
  EXPECT_NEAR(AnimationClip::SamplePosition(kPosition, c.t).y, c.y, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Keys, ClipSampleTest,
                         ::testing::Values(SampleCase{-1, 0, 0}, SampleCase{0, 0, 0},
                                           SampleCase{0.25f, 30, 1}, SampleCase{0.5f, 60, 2},
                                           SampleCase{0.75f, 75, 1.5f}, SampleCase{1, 90, 1},
                                           SampleCase{3, 90, 1}));

TEST(AnimationClipTest, SlerpTakesTheShortWayRound) {
  // 350 -> 10 degrees passes through 0, not through 180.
  std::vector<RotationKey> keys = {{0, Quat::Euler(0, 0, 350)}, {1, Quat::Euler(0, 0, 10)}};
  EXPECT_NEAR(Quat::Angle(AnimationClip::SampleRotation(keys, 0.5f), Quat::Identity()), 0, 1e-2);
}

TEST(AnimationClipTest, LengthFromKeysAndSinglePoseLastsASecond) {
  AnimationClip clip;
  clip.tracks.push_back({"a", {{0, {}}, {0.8f, {}}}, {}});
  clip.tracks.push_back({"b", {}, {{1.25f, {}}}});
  // The latest key of any track counts, whether rotation (0.8) or position (1.25).
  clip.FitLengthToKeys();
  EXPECT_FLOAT_EQ(clip.length, 1.25f);

  // Its last key is at 0, which would otherwise give a clip of no length.
  AnimationClip pose;
  pose.tracks.push_back({"a", {{0, {}}}, {}});
  pose.FitLengthToKeys();
  EXPECT_FLOAT_EQ(pose.length, 1.0f);
}
