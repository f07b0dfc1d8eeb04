#include <gtest/gtest.h>

#include <string>

#include "AdsFixture.h"

using namespace game;
using adstest::AdsTest;

namespace {

class RewardedTest : public AdsTest {
 protected:
  void Ready(AdsMode mode = AdsMode::Always) {
    Start(mode);
    WaitForRewarded();
  }
  void Ask() {
    ads->ShowRewardedVideo([this] { calls += "earned "; }, [this] { calls += "closed "; });
  }
  std::string calls;
};

}  // namespace

// Watched to the end: the reward once, then (as requested) the close action,
// which runs after a success too. Nothing more, however long or often.
TEST_F(RewardedTest, WatchedToTheEndPaysOnceThenRunsTheCloseAction) {
  Ready();
  Ask();
  Frames(1);
  ASSERT_TRUE(AdOnScreen());
  EXPECT_EQ(Overlay()->OpenKind(), AdOverlay::Kind::Rewarded);
  RealSeconds(Tuning().rewardedSeconds - 0.5);
  EXPECT_EQ(calls, "");
  RealSeconds(0.6);
  EXPECT_EQ(calls, "earned ");
  RealSeconds(5);
  Tap(Overlay()->CloseButton());
  Frames(3);
  EXPECT_EQ(calls, "earned closed ");
  EXPECT_FALSE(ads->videoRewardCallback);
  EXPECT_FALSE(ads->videoRewardCallbackFail);
  Tap(Overlay()->CloseButton());  // the card is gone: nothing there to press
  Advance(5);
  EXPECT_EQ(calls, "earned closed ");
}

TEST_F(RewardedTest, ClosedEarlyPaysNothing) {
  Ready();
  int rewards = 0;
  ads->ShowRewardedVideo([&] { ++rewards; });
  Frames(1);
  RealSeconds(Tuning().rewardedSeconds / 2);
  Tap(Overlay()->CloseButton());
  EXPECT_FALSE(AdOnScreen());
  RealSeconds(Tuning().rewardedSeconds);
  EXPECT_EQ(rewards, 0);
  // The next ad is already on its way.
  Advance(Tuning().loadSeconds + 0.1);
  EXPECT_TRUE(Net().IsReady(AdFormat::Rewarded, ads->adRewardUnitId));

  Ask();
  Frames(1);
  Tap(Overlay()->CloseButton());
  Frames(2);
  EXPECT_EQ(calls, "closed ");
}

TEST_F(RewardedTest, NoAdReadyRunsOnlyTheFailureActionAtOnce) {
  Start(AdsMode::Fail);
  Advance(3);
  Ask();
  EXPECT_EQ(calls, "closed ");
  int rewards = 0;
  ads->ShowRewardedVideo([&] { ++rewards; });
  Advance(3);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(calls, "closed ");
  EXPECT_FALSE(AdOnScreen());
}

// Two taps in one frame: one ad, and the second request hears at once that
// there is none for it.
TEST_F(RewardedTest, ASecondRequestWhileOneIsShownGetsNoAd) {
  Ready();
  int first = 0, second = 0, secondFailed = 0;
  ads->ShowRewardedVideo([&] { ++first; });
  ads->ShowRewardedVideo([&] { ++second; }, [&] { ++secondFailed; });
  EXPECT_EQ(secondFailed, 1);
  RealSeconds(Tuning().rewardedSeconds + 0.1);
  Tap(Overlay()->CloseButton());
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

// A show that fails to display reloads; nothing is paid and the requester's
// callbacks wait for the next request to replace them.
TEST_F(RewardedTest, ADisplayFailurePaysNothingAndLoadsAgain) {
  Ready(AdsMode::NoShow);
  Ask();
  Frames(2);
  EXPECT_FALSE(AdOnScreen());
  EXPECT_EQ(calls, "");
  Advance(Tuning().loadSeconds + 0.1);
  EXPECT_TRUE(Net().IsReady(AdFormat::Rewarded, ads->adRewardUnitId));
}
