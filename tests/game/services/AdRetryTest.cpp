#include <gtest/gtest.h>

#include <vector>

#include "AdsFixture.h"

using namespace game;
using adstest::AdsTest;

namespace {

std::vector<double> Gaps(const AdNetwork& net, AdFormat format) {
  std::vector<double> times, gaps;
  for (const auto& r : net.LoadRequests())
    if (r.format == format) times.push_back(r.time);
  for (std::size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
  return gaps;
}

void ExpectBackOff(const std::vector<double>& gaps, double loadSeconds, std::size_t count) {
  const double waits[] = {2, 4, 8, 16, 32, 64, 64, 64};
  ASSERT_GE(gaps.size(), count);
  for (std::size_t i = 0; i < count; ++i)
    EXPECT_NEAR(gaps[i], loadSeconds + waits[i], 0.03) << "retry " << i + 1;
}

}  // namespace

TEST(AdRetry, DelaysDoubleFromTwoToSixtyFour) {
  const float want[] = {2, 4, 8, 16, 32, 64, 64, 64};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(VornAdsManager::RetryDelay(i + 1), want[i]);
}

// Each failed load waits 2, 4, ... 64 s of game time before the next request
// (the request itself takes the load time to answer); one fill resets the count.
TEST_F(AdsTest, RewardedLoadsBackOffOnGameTimeUntilOneFills) {
  Start(AdsMode::Fail);
  Advance(210);
  EXPECT_GE(ads->retryAttemptReward, 7);
  ExpectBackOff(Gaps(Net(), AdFormat::Rewarded), Tuning().loadSeconds, 7);

  Net().SetBehaviour({AdsMode::Always});
  Advance(65 + Tuning().loadSeconds);
  EXPECT_EQ(ads->retryAttemptReward, 0);
  EXPECT_TRUE(Net().IsReady(AdFormat::Rewarded, ads->adRewardUnitId));
}

// The sound form of the app-open load: a failure is asked again with the
// same back-off, so one bad start does not leave the run without the ad.
TEST_F(AdsTest, AFailedAppOpenLoadIsRetriedWithTheSameBackOff) {
  Start(AdsMode::Fail);
  Advance(80);
  ExpectBackOff(Gaps(Net(), AdFormat::AppOpen), Tuning().loadSeconds, 5);
  EXPECT_FALSE(ads->IsAdAvailable());
  Net().SetBehaviour({AdsMode::Always});
  Advance(65 + Tuning().loadSeconds);
  EXPECT_TRUE(ads->IsAdAvailable());
  EXPECT_EQ(ads->retryAttemptAppOpen, 0);
}

// The one-second clock asks for an interstitial every second while none is
// ready, and each failure counts; but only one retry per format ever waits,
// so an hour without fill does not pile up timers or requests.
TEST_F(AdsTest, WithoutFillTheTimersStayBounded) {
  Start(AdsMode::Fail);
  Advance(600);
  EXPECT_GE(ads->retryAttempt, 300);
  // The clock, and one pending retry each for interstitial, rewarded and app-open.
  EXPECT_LE(world.Routines().CountOwnedBy(ads->Id()), 4u);
  std::size_t inter = 0;
  for (const auto& r : Net().LoadRequests())
    if (r.format == AdFormat::Interstitial && r.time > 300) ++inter;
  EXPECT_LE(inter, 320u);  // about one a second, not one per chain

  Net().SetBehaviour({AdsMode::Always});
  Advance(3);
  EXPECT_EQ(ads->retryAttempt, 0);
  EXPECT_TRUE(Net().IsReady(AdFormat::Interstitial, ads->adInterUnitId));
}
