#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AdsFixture.h"
#include "engine/base/Log.h"
#include "engine/content/ContentLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/services/AdBanner.h"

using namespace game;
using adstest::AdsTest;

namespace {

// A gameplay routine: waits two seconds of game time.
class Waiter : public engine::Behaviour {
  BX_BEHAVIOUR(Waiter)
 public:
  bool done = false;
  void Start() override { StartRoutine(Wait()); }

 private:
  engine::Routine Wait() {
    co_await engine::WaitForSeconds(2);
    done = true;
  }
};
BX_REGISTER(Waiter, engine::Behaviour);

// Adds the two things these tests share: a game screen that would notice a stray press, and an
// interstitial brought on screen through the manager as in play.
class OverlayTest : public AdsTest {
 protected:
  // The game's own screen: one button over the whole view.
  engine::Button* GameButton() {
    engine::SceneNode* canvasNode = Node("GameCanvas");
    canvasNode->AddComponent<engine::Canvas>();
    engine::SceneNode* b = Node("Play", canvasNode);
    b->AddComponent<engine::RectTransform>()->SetFill();
    b->AddComponent<engine::Image>();
    return b->AddComponent<engine::Button>();
  }
  // Loading has to finish first, so this ticks the world until the network reports the ad ready,
  // and game time moves on meanwhile. A failed assertion in here ends this helper and not the
  // calling test.
  void ShowInterstitial() {
    WaitForInterstitial();
    ads->timeUpdate = 100;
    ads->ShowInterstitial();
    Frames(1);
    ASSERT_TRUE(AdOnScreen());
  }
};

}  // namespace

TEST_F(OverlayTest, TheGameStandsStillWhileAnAdIsUp) {
  Start(AdsMode::Always);
  world.SetTimeScale(0.5f);  // whatever the game had set comes back afterwards
  // The waiter starts before the ad loads, so its two seconds of game time must not have run out
  // by the time the card opens, or the check that it is not done would fail.
  Waiter* waiter = Node("Gameplay")->AddComponent<Waiter>();
  Frames(1);
  ShowInterstitial();
  const double gameTime = world.TimeExact();
  EXPECT_EQ(world.TimeScale(), 0);
  // Real frames are needed here: Advance would report a failure, because game time does not move
  // under the card.
  RealSeconds(Tuning().interstitialSeconds + 1);
  EXPECT_EQ(world.TimeExact(), gameTime);
  EXPECT_FALSE(waiter->done);
  Tap(Overlay()->CloseButton());
  EXPECT_FALSE(AdOnScreen());
  EXPECT_EQ(world.TimeScale(), 0.5f);
  // Counted in game time, so the half speed does not matter: 2.1 is more than the whole two-second
  // wait, however little of it had passed before the ad.
  Advance(2.1);
  EXPECT_TRUE(waiter->done);
}

// The pause holds time of its own: an ad shown and closed during it leaves the game still, and
// the pause ending while an ad is up does not start the game under the card either.
TEST_F(OverlayTest, AnAdAndAPauseNeverUndoEachOther) {
  Start(AdsMode::Always);
  Frames(1);
  WaitForInterstitial();  // loads take game time
  world.HoldTime();       // the pause
  ShowInterstitial();
  RealSeconds(Tuning().interstitialSeconds + 1);
  Tap(Overlay()->CloseButton());
  ASSERT_FALSE(AdOnScreen());
  EXPECT_EQ(world.TimeScale(), 0);  // still paused
  world.ReleaseTime();
  EXPECT_EQ(world.TimeScale(), 1);

  ShowInterstitial();
  world.HoldTime();  // paused under the card (the app went to the background)
  world.ReleaseTime();  // and resumed
  EXPECT_EQ(world.TimeScale(), 0);  // the card still holds the game
  RealSeconds(Tuning().interstitialSeconds + 1);
  Tap(Overlay()->CloseButton());
  EXPECT_EQ(world.TimeScale(), 1);
}

// However the card goes away, the game never stays frozen.
TEST_F(OverlayTest, ACardSwitchedOffGivesTheGameItsTimeBack) {
  Start(AdsMode::Always);
  ShowInterstitial();
  // This bypasses the close button, so the time scale has to be restored by the card's going away
  // and not by the press that normally closes it.
  Overlay()->Node()->SetActive(false);
  EXPECT_EQ(world.TimeScale(), 1);
  EXPECT_FALSE(Net().FullScreenAdShowing());
  Advance(Tuning().loadSeconds + 0.1);  // game time runs, and the next ad loads
  EXPECT_TRUE(Net().IsReady(AdFormat::Interstitial, ads->adInterUnitId));
}

TEST_F(OverlayTest, TheGameUnderneathGetsNoPresses) {
  Start(AdsMode::Always);
  engine::Button* play = GameButton();
  Frames(1);
  ShowInterstitial();
  // Anywhere on the screen, the close button too while it is not allowed yet.
  Tap(engine::Vec2{270, 100});
  // Near the bottom left corner of the 540 by 960 screen; the fill button lies under this point
  // too.
  Tap(engine::Vec2{30, 930});
  Tap(Overlay()->CloseButton());
  EXPECT_TRUE(AdOnScreen());
  EXPECT_FALSE(Overlay()->CanClose());
  EXPECT_EQ(play->ClickCount(), 0);
  EXPECT_NE(Overlay()->CountdownText().find("Close in"), std::string::npos);

  RealSeconds(Tuning().interstitialSeconds + 0.05);
  EXPECT_TRUE(Overlay()->CanClose());
  Tap(Overlay()->CloseButton());
  EXPECT_FALSE(AdOnScreen());
  EXPECT_EQ(play->ClickCount(), 0);  // the close press was the ad's, not the game's
  // The same point as the first tap. The button counts it now, which shows that the earlier zeros
  // came from the card and not from a button that could not be hit.
  Tap(engine::Vec2{270, 100});
  EXPECT_EQ(play->ClickCount(), 1);
}

TEST_F(OverlayTest, TheBannerIsAStripAtTheBottomThatHides) {
  Start(AdsMode::Always);
  ASSERT_TRUE(RunUntil([&] { return Net().BannerVisible(); }));
  Frames(1);
  AdBanner* banner = Net().Banner();
  // Corners are read straight from the transform, so the canvas is laid out first to make them
  // current.
  banner->Node()->GetComponent<engine::Canvas>()->Layout();
  auto* rt = banner->Strip()->Node()->GetComponent<engine::RectTransform>();
  engine::Vec2 corners[4];
  rt->ScreenCorners(corners);
  // Screen y grows downwards, so 960 is the bottom edge. Corner 0 is bottom left, 1 top left and 2
  // top right; 160 UI units come out as 80 pixels because a unit is half a pixel here.
  EXPECT_NEAR(corners[0].y, 960, 0.5);                 // on the bottom edge
  EXPECT_NEAR(corners[0].y - corners[1].y, 80, 0.5);   // 160 UI units high
  EXPECT_NEAR(corners[2].x - corners[1].x, 540, 0.5);  // across the whole width
  EXPECT_EQ(world.TimeScale(), 1);                     // the game goes on under a banner
  ads->HideBannerAds();
  EXPECT_FALSE(Net().BannerVisible());
}

TEST_F(AdsTest, InvalidSettingsKeepAdsOffWithAClearError) {
  std::filesystem::create_directories(folder + "/content/settings");
  const std::string secret = "0123456789ABCDEF";
  {
    std::ofstream out(folder + "/content/settings/ads.json");
    out << "{\"sdkKey\":\"" << std::string(86, 'k')
        << "\",\"appOpenUnitId\":\"pub-brawnix-test-0000000001/4815162342\","
           "\"interstitialUnitId\":\""
        << secret
        << "\",\"rewardedUnitId\":\"0123456789abcdef\",\"bannerUnitId\":\"0123456789abcdef\"}";
  }
  world.Services().SetContentFolder(folder + "/content");
  engine::LogCapture log;
  UseAds({{AdsMode::Always}, folder});
  ads = Node("Ads")->AddComponent<VornAdsManager>();
  Frames(1);
  world.Services().SetContentFolder(engine::ContentLibrary::DefaultDirectory());
  ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
  const std::string& line = log.Lines().back().text;
  EXPECT_NE(line.find("Ads stay off: settings/ads.json: interstitialUnitId: expected 16 lowercase"),
            std::string::npos)
      << line;
  EXPECT_EQ(line.find(secret), std::string::npos);
  EXPECT_FALSE(ads->AdsOn());

  Advance(5);
  EXPECT_TRUE(Net().LoadRequests().empty());
  int failed = 0;
  ads->ShowRewardedVideo([] { FAIL(); }, [&] { ++failed; });
  EXPECT_EQ(failed, 1);
  ads->ShowInterstitial();
  ads->ShowAdIfAvailable();
  Frames(1);
  EXPECT_FALSE(AdOnScreen());
}

TEST_F(AdsTest, OffMeansNoAdsAtAll) {
  // The capture begins before Start, which already runs the first frame, so that start-up lines
  // are caught as well.
  engine::LogCapture log;
  Start(AdsMode::Off);
  Advance(10);
  EXPECT_TRUE(log.Contains("Ads are off for this run"));
  EXPECT_FALSE(ads->AdsOn());
  EXPECT_TRUE(Net().LoadRequests().empty());
  EXPECT_FALSE(Net().BannerVisible());
}

// The account settings are secrets: a whole session of every format writes
// none of them to the log.
TEST_F(AdsTest, TheKeyAndUnitIdsNeverReachTheLog) {
  engine::LogCapture log;
  Start(AdsMode::Always);
  ASSERT_TRUE(RunUntil([&] { return ads->IsAdAvailable(); }));
  WaitForRewarded();
  ads->ShowRewardedVideo([] {});
  RealSeconds(Tuning().rewardedSeconds + 0.1);
  Tap(Overlay()->CloseButton());
  // Leaving the app and coming back brings up the app-open ad that was waited for above.
  world.SendApplicationPause(true);
  world.SendApplicationPause(false);
  Frames(2);
  RealSeconds(Tuning().appOpenSeconds + 0.1);
  Tap(Overlay()->CloseButton());
  Advance(3);

  // The shipped file is read again to learn which values to search the log for.
  AdsSettingsResult s = LoadAdsSettings(
      engine::ContentLibrary::DefaultDirectory() + "/settings/ads.json", "ads.json");
  ASSERT_TRUE(s.settings);
  // With no lines at all the loop below would pass without checking anything.
  ASSERT_FALSE(log.Lines().empty());
  for (const auto& l : log.Lines()) {
    for (const std::string* secret :
         {&s.settings->sdkKey, &s.settings->appOpenUnitId, &s.settings->interstitialUnitId,
          &s.settings->rewardedUnitId, &s.settings->bannerUnitId})
      EXPECT_EQ(l.text.find(*secret), std::string::npos) << l.text;
  }
}
