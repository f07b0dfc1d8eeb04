/*
 * Checks when interstitials may appear and what a shown ad leaves behind. A request passes only
 * above level one and when timeUpdate has gone past durationLoadInterstitial; showing an ad, or
 * earning a reward, starts that count again. Most tests set timeUpdate by hand instead of waiting,
 * then close the overlay after its countdown. The journal test reads back the entries that both ad
 * kinds wrote.
 */
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "game/services/AdsJournal.h"

using namespace game;
using adstest::AdsTest;

namespace {

class InterstitialTest : public AdsTest {
 protected:
  void Begin(int level) {
    Start(AdsMode::Always, level);
    // Counts ads let through. It rises inside ShowInterstitial, so tests can check it before
    // running a frame.
    ads->onInterAdsEvent = [this] { ++shown; };
    ads->durationLoadInterstitial = 35;  // the stored default the analytics manager applies
    WaitForInterstitial();
  }
  void CloseAfterCountdown() {
    ASSERT_TRUE(AdOnScreen());
    RealSeconds(Tuning().interstitialSeconds + 0.05);
    Tap(Overlay()->CloseButton());
    ASSERT_FALSE(AdOnScreen());
  }
  int shown = 0;
};

}  // namespace

TEST_F(InterstitialTest, NeverOnLevelOne) {
  Begin(1);
  // Far beyond the interval of 35, so the level is the only thing left to hold the ad back.
  ads->timeUpdate = 1000;
  ads->ShowInterstitial();
  Frames(2);
  EXPECT_EQ(shown, 0);
  EXPECT_FALSE(AdOnScreen());
}

// Strictly more than the interval: 35 counted seconds are not enough, 36 are.
TEST_F(InterstitialTest, TheIntervalIsCountedByTheOneSecondClock) {
  Begin(2);
  ads->timeUpdate = 35;
  ads->ShowInterstitial();
  EXPECT_EQ(shown, 0);
  ads->timeUpdate = 36;
  ads->ShowInterstitial();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ads->timeUpdate, 0);
  Frames(1);
  EXPECT_TRUE(AdOnScreen());
  EXPECT_EQ(Overlay()->OpenKind(), AdOverlay::Kind::Interstitial);
  CloseAfterCountdown();

  // From here every game second asks again; only the 36th tick lets one through.
  float atShow = -1;
  // At a count of 35 the request is refused and at 36 it passes. The limit of 40 ends the loop if
  // no ad ever comes, leaving atShow at -1.
  for (int second = 0; second < 40 && shown == 1; ++second) {
    Advance(1.0);
    // Read before the request, because a successful show sets the count back to 0.
    const float before = ads->timeUpdate;
    ads->ShowInterstitial();
    if (shown == 2) atShow = before;
  }
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(atShow, 36);
}

TEST_F(InterstitialTest, ARewardedRewardRestartsTheInterval) {
  Begin(3);
  WaitForRewarded();
  ads->timeUpdate = 100;
  int rewards = 0;
  ads->ShowRewardedVideo([&] { ++rewards; });
  RealSeconds(Tuning().rewardedSeconds + 0.1);
  Tap(Overlay()->CloseButton());
  ASSERT_EQ(rewards, 1);
  // The reward resets the count from 100; the bound leaves room for one tick of the clock since
  // then.
  EXPECT_LT(ads->timeUpdate, 1.5f);
  ads->ShowInterstitial();
  EXPECT_EQ(shown, 0);
}

// The attribution tokens are sent as the dashboard knows them: the
// interstitial path says "RewardAll", the rewarded path "InterAll".
TEST_F(InterstitialTest, RevenueAndTokensGoToTheJournal) {
  Begin(2);
  WaitForRewarded();
  ads->timeUpdate = 36;
  ads->ShowInterstitial();
  Frames(1);
  CloseAfterCountdown();
  ads->ShowRewardedVideo([] {});
  RealSeconds(Tuning().rewardedSeconds + 0.1);
  Tap(Overlay()->CloseButton());

  auto lines = AdsJournal::Read(JournalPath());
  // Two entries per ad, the event and then its revenue, with the interstitial's pair first because
  // it was shown first.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].kind, "event");
  EXPECT_EQ(lines[0].token, "RewardAll");
  EXPECT_EQ(lines[1].kind, "revenue");
  EXPECT_EQ(lines[1].unitId, ads->adInterUnitId);
  EXPECT_EQ(lines[2].token, "InterAll");
  EXPECT_EQ(lines[3].unitId, ads->adRewardUnitId);
  for (int i : {1, 3}) {
    EXPECT_EQ(lines[i].currency, "USD");
    EXPECT_GT(lines[i].revenue, 0);
    EXPECT_FALSE(lines[i].network.empty());
    EXPECT_FALSE(lines[i].placement.empty());
  }
}

TEST_F(InterstitialTest, ADisplayFailureLoadsTheNextAtOnce) {
  Start(AdsMode::NoShow, 2);
  WaitForInterstitial();
  // Taken once the first ad has loaded, so any later request comes from the failed display. Only
  // two frames follow, with no load delay waited out.
  const std::size_t before = Net().LoadRequests().size();
  ads->timeUpdate = 100;
  ads->ShowInterstitial();
  Frames(2);
  EXPECT_FALSE(AdOnScreen());
  ASSERT_GT(Net().LoadRequests().size(), before);
  EXPECT_EQ(Net().LoadRequests().back().format, AdFormat::Interstitial);
}
