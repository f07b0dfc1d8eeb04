/*
 * Drives app open ads through pause and resume events and checks the log, the overlay and the ad's
 * availability. An ad has to be loaded before a resume can show it, so the tests first wait for
 * IsAdAvailable. Showing uses the ad up, whether it is closed by the player or fails to display,
 * and the next one becomes available after the load delay.
 */
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "engine/base/Log.h"

using namespace game;
using adstest::AdsTest;

namespace {

// Counts lines equal to the whole text, adding each comparison as 0 or 1; a line that merely
// contains the text is not counted.
std::size_t Lines(const engine::LogCapture& log, const std::string& text) {
  std::size_t n = 0;
  for (const auto& l : log.Lines()) n += l.text == text;
  return n;
}

class AppOpenTest : public AdsTest {
 protected:
  // A failed ASSERT here leaves only this helper, and the calling test carries on.
  void Ready() {
    Start(AdsMode::Always);
    ASSERT_TRUE(RunUntil([&] { return ads->IsAdAvailable(); }));
  }
  void Foreground() {
    world.SendApplicationPause(true);
    world.SendApplicationPause(false);
  }
};

}  // namespace

TEST_F(AppOpenTest, TwoForegroundEventsShowOneAd) {
  Ready();
  engine::LogCapture log;
  Foreground();
  world.SendApplicationPause(false);  // a second resume in the same frame
  Frames(2);
  ASSERT_TRUE(AdOnScreen());
  EXPECT_EQ(Overlay()->OpenKind(), AdOverlay::Kind::AppOpen);
  EXPECT_TRUE(ads->isShowingAd);
  Foreground();  // and one more while it is on screen
  Frames(2);
  EXPECT_EQ(Lines(log, "Displayed app open ad"), 1u);
  EXPECT_EQ(Lines(log, "Recorded ad impression"), 1u);
  // Two Foreground calls and the single extra resume make three; only the two calls also pause,
  // hence two Background lines.
  EXPECT_EQ(Lines(log, "App State is Foreground"), 3u);
  EXPECT_EQ(Lines(log, "App State is Background"), 2u);
  EXPECT_TRUE(log.Contains("Received paid event. (currency: USD, value: "));
  // Zero here means the extra resumes were dropped before any attempt to present a second ad.
  EXPECT_EQ(Lines(log, "Failed to present the ad (reason: Another ad is on screen)"), 0u);

  // The small margin puts the tap just after the countdown has ended.
  RealSeconds(Tuning().appOpenSeconds + 0.05);
  Tap(Overlay()->CloseButton());
  Frames(1);
  EXPECT_EQ(Lines(log, "Closed app open ad"), 1u);
  EXPECT_FALSE(ads->isShowingAd);
  EXPECT_FALSE(ads->IsAdAvailable());
  Advance(Tuning().loadSeconds + 0.1);
  EXPECT_TRUE(ads->IsAdAvailable());  // the next one is loaded after a dismissal
}

TEST_F(AppOpenTest, ResumeFlagOffShowsNothing) {
  Ready();
  ads->openAdsResume = [] { return false; };
  Foreground();
  Frames(3);
  EXPECT_FALSE(AdOnScreen());
  // The ad was not used up by the blocked resume, which is what lets the direct request below
  // succeed.
  EXPECT_TRUE(ads->IsAdAvailable());
  ads->ShowAdIfAvailable();  // the loading screen's own request still works
  Frames(1);
  EXPECT_TRUE(AdOnScreen());
}

TEST_F(AppOpenTest, AFailedPresentationDropsTheAdAndLoadsAnother) {
  // In this mode loading succeeds and only the display fails, so the wait for an available ad
  // still ends.
  Start(AdsMode::NoShow);
  ASSERT_TRUE(RunUntil([&] { return ads->IsAdAvailable(); }));
  engine::LogCapture log;
  ads->ShowAdIfAvailable();
  Frames(1);
  EXPECT_FALSE(AdOnScreen());
  EXPECT_TRUE(log.Contains("Failed to present the ad (reason: Display failed)"));
  EXPECT_FALSE(ads->isShowingAd);
  EXPECT_FALSE(ads->IsAdAvailable());
  Advance(Tuning().loadSeconds + 0.1);
  EXPECT_TRUE(ads->IsAdAvailable());
}
