// The ads manager's interstitials and rewards reach analytics once the analytics manager has
// hooked itself on (its first frame): "InterAds" for a shown interstitial, "RewardAds_ALL" for
// a granted reward, neither with parameters, and nothing for an ad that pays nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "game/services/AnalyticsService.h"
#include "game/services/VornAnalyticsManager.h"

using namespace game;

namespace {

class AdsAnalyticsTest : public adstest::AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    AnalyticsSettings s = AnalyticsService::InDataFolder(folder, "", FetchForce::Ok);
    s.latency = std::chrono::milliseconds(0);
    service = std::make_unique<AnalyticsService>(s);
    world.Services().Set<AnalyticsService>(*service);
  }
  void TearDown() override {
    if (analytics) world.DestroyImmediate(analytics->Node());
    analytics = nullptr;
    world.Services().Remove<AnalyticsService>(*service);
    AdsTest::TearDown();
  }
  // The ads manager, then the analytics manager beside it (as in the services scene).
  void Begin() {
    analytics = Node("Analytics")->AddComponent<VornAnalyticsManager>();
    Start(AdsMode::Always);
  }
  // The ad-driven events this session sent, with their parameters' count.
  std::vector<std::string> AdEvents() const {
    std::vector<std::string> out;
    for (const auto& r :
         AnalyticsEventLog::Read(folder + "/" + std::string(AnalyticsService::EventFileName))
             .records)
      if (r.session == service->Session() && r.name.find("Ads") != std::string::npos)
        out.push_back(r.name + "/" + std::to_string(r.parameters.Members().size()));
    return out;
  }
  void Watch(double seconds) {
    Frames(1);
    ASSERT_TRUE(AdOnScreen());
    RealSeconds(seconds);
    Tap(Overlay()->CloseButton());
    Frames(2);
    ASSERT_FALSE(AdOnScreen());
  }

  std::unique_ptr<AnalyticsService> service;
  VornAnalyticsManager* analytics = nullptr;
};

TEST_F(AdsAnalyticsTest, AShownInterstitialAndAGrantedRewardAreReported) {
  Begin();
  WaitForInterstitial();
  ads->timeUpdate = ads->durationLoadInterstitial + 1;
  ads->ShowInterstitial();
  Watch(Tuning().interstitialSeconds + 0.1);
  EXPECT_EQ(AdEvents(), (std::vector<std::string>{"InterAds/0"}));

  WaitForRewarded();
  ads->ShowRewardedVideo([] {});
  Watch(Tuning().rewardedSeconds + 0.1);
  EXPECT_EQ(AdEvents(), (std::vector<std::string>{"InterAds/0", "RewardAds_ALL/0"}));
}

TEST_F(AdsAnalyticsTest, ARewardedAdClosedEarlySendsNothing) {
  Begin();
  WaitForRewarded();
  ads->ShowRewardedVideo([] {});
  Watch(Tuning().rewardedSeconds / 2);
  EXPECT_TRUE(AdEvents().empty());
}

// The hooks hold the analytics manager by checked reference: gone, it is simply not told.
TEST_F(AdsAnalyticsTest, AnAnalyticsManagerThatLeftIsNotCalled) {
  Begin();
  WaitForRewarded();
  world.DestroyImmediate(analytics->Node());
  analytics = nullptr;
  ads->ShowRewardedVideo([] {});
  Watch(Tuning().rewardedSeconds + 0.1);
  EXPECT_TRUE(AdEvents().empty());
}

}  // namespace
