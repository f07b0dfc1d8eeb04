/*
 * Pins the easing curves to fixed numbers: sample values, exact ends, optional parameters and
 * names. EaseValue takes a curve, a progress from 0 to 1 and up to two more numbers whose meaning
 * depends on the curve: amplitude and period for elastic, overshoot for back, flash count and
 * period for the flash forms. The loops up to kEaseCount rely on the enum running from 0 without
 * gaps.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

using namespace engine;

// The values can be checked by hand: OutQuad at .25 is 1 - .75² = .4375, and InBounce at .5 is 1
// minus OutBounce at .5, 1 - .765625 = .234375. Many are rounded to six digits, hence the
// tolerance of 1e-5.
TEST(Ease, MatchesPennerReferenceValues) {
  struct Case {
    Ease ease;
    float t;
    double value;
  };
  const Case cases[] = {
      {Ease::OutQuad, .25f, .4375},
      {Ease::OutQuad, .5f, .75},
      {Ease::InOutQuad, .25f, .125},
      {Ease::InOutQuad, .75f, .875},
      {Ease::OutCubic, .5f, .875},
      {Ease::OutSine, .5f, .707107},
      {Ease::InExpo, 0, 0},
      {Ease::InExpo, .5f, .03125},
      {Ease::OutExpo, .5f, .96875},
      {Ease::OutExpo, 1, 1},
      {Ease::InBack, .5f, -.087698},
      {Ease::OutBack, .25f, .817410},
      {Ease::OutBack, .5f, 1.0876975},
      {Ease::OutBack, .75f, 1.064137},
      {Ease::InOutBack, .25f, -.099682},
      {Ease::InOutBack, .75f, 1.099682},
      {Ease::OutElastic, .1f, 1.25},
      {Ease::OutElastic, .25f, .911612},
      {Ease::OutElastic, .5f, 1.015625},
      {Ease::OutElastic, .75f, 1.005524},
      {Ease::InElastic, .5f, -.015625},
      {Ease::InElastic, .9f, -.25},
      {Ease::OutBounce, .1f, .075625},
      {Ease::OutBounce, .25f, .472656},
      {Ease::OutBounce, .5f, .765625},
      {Ease::OutBounce, .75f, .972656},
      {Ease::OutBounce, .9f, .988125},
      {Ease::InBounce, .5f, .234375},
      {Ease::InOutBounce, .25f, .117188},
      {Ease::InOutBounce, .75f, .8828125},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.value, 1e-5) << EaseName(c.ease) << " at " << c.t;
  }
}

// The ends are compared exactly because a finished animation must rest on its end value. Progress
// outside 0 to 1 is clamped: -0.5 gives 0 and 2 gives 1.
TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = static_cast<Ease>(i);
    EXPECT_EQ(EaseValue(e, 0), 0.0f) << EaseName(e);
    EXPECT_EQ(EaseValue(e, -0.5f), 0.0f) << EaseName(e);
    // Flash forms end by their flash count; one flash ends on the end value.
    EXPECT_EQ(EaseValue(e, 1, 1), 1.0f) << EaseName(e);
    EXPECT_EQ(EaseValue(e, 2, 1), 1.0f) << EaseName(e);
    float mid = EaseValue(e, 0.5f, 1);
    // Back and elastic curves may leave 0 to 1, so the bounds are loose. A NaN fails both
    // comparisons and is caught as well.
    EXPECT_TRUE(mid > -1 && mid < 2) << EaseName(e);
  }
}

TEST(Ease, ElasticAndBackTakeTheirParameters) {
  // A larger amplitude swings further; a shorter period wobbles faster.
  EXPECT_GT(EaseValue(Ease::OutElastic, .1f, 2.0f), EaseValue(Ease::OutElastic, .1f));
  EXPECT_NE(EaseValue(Ease::OutElastic, .25f, 1, 0.5f), EaseValue(Ease::OutElastic, .25f));
  // With overshoot 0 the back curve is plain t³, and .5³ = .125.
  EXPECT_NEAR(EaseValue(Ease::InBack, .5f, 0), .125, 1e-6);  // no overshoot: cubic
}

// Progress times count gives the position in turns: odd turns rise, even ones fall. With count 3,
// t = 1/6 is half way up the first turn (.5), 1/3 its top, 2/3 the bottom again. The In, Out and
// InOut forms ease within a turn: at t = .25 of 2, half a turn, InFlash gives .5² = .25.
TEST(Ease, FlashCountsFlashesAndWeighsThemByPeriod) {
  struct Case {
    Ease ease;
    float t, count, period;
    double value;
  };
  const Case cases[] = {
      {Ease::Flash, 1.0f / 6, 3, 0, .5},
      {Ease::Flash, 1.0f / 3, 3, 0, 1},
      {Ease::Flash, 2.0f / 3, 3, 0, 0},
      {Ease::Flash, 1, 3, 0, 1},  // odd: on the end
      {Ease::Flash, 1, 2, 0, 0},
      {Ease::Flash, .5f, 2, 0, 1},  // even: back at start
      {Ease::InFlash, .25f, 2, 0, .25},
      {Ease::OutFlash, .25f, 2, 0, .75},
      {Ease::InOutFlash, .125f, 2, 0, .125},
      {Ease::Flash, 1, 2.6f, 0, 1},  // count rounds
      // Weaker later flashes: the last turn of four only gets half way up.
      {Ease::Flash, .25f, 4, -.5f, 1},
      {Ease::Flash, .75f, 4, -.5f, .5},
      // Stronger later flashes: the first of three only gets half way up.
      {Ease::Flash, 1.0f / 3, 3, .5f, .5},
      {Ease::Flash, 1, 3, .5f, 1},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(EaseValue(c.ease, c.t, c.count, c.period), c.value, 1e-5)
        << EaseName(c.ease) << " t=" << c.t << " count=" << c.count << " period=" << c.period;
  }
}

TEST(Ease, NamesRoundTripAndUnknownFallsBackToOutQuad) {
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = static_cast<Ease>(i);
    bool ok = false;
    EXPECT_EQ(EaseFromName(EaseName(e), &ok), e);
    EXPECT_TRUE(ok);
  }
  EXPECT_STREQ(EaseName(Ease::InOutBack), "InOutBack");
  // Starts as true so that the false below must have been written by the call. Lookup is
  // case-sensitive, so "outquad" is unknown, and a null flag pointer is accepted.
  bool ok = true;
  EXPECT_EQ(EaseFromName("outquad", &ok), Ease::OutQuad);
  EXPECT_FALSE(ok);
  EXPECT_EQ(EaseFromName("", nullptr), Ease::OutQuad);
}
