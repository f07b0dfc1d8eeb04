// The lucky wheel: when the free spin comes back (whole elapsed time, a clock set back, a
// damaged stored time), the spin through real taps, the gift granted once, a hide mid-spin,
// spins for an ad, and the content's sectors under the pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ScreensFixture.h"
#include "engine/base/Log.h"
#include "engine/store/WalCheck.h"
#include "game/ui/FreeSpinTimer.h"

using game::CheckFreeSpin;
using game::DataManager;
using game::UILuckyWheel;
using screenstest::ScreensTest;

namespace {

constexpr std::time_t kHour = 3600, kMinute = 60;

TEST(FreeSpinTimer, CountsWholeElapsedTimeFromTheLastFreeSpin) {
  const std::time_t last = 1800000000;
  const std::string stored = DataManager::TimeText(last);
  const struct {
    std::time_t after;
    bool available;
  } cases[] = {
      {0, false},
      {4 * kHour + 59 * kMinute, false},
      {5 * kHour - 1, false},
      {5 * kHour, true},
      {23 * kHour + 59 * kMinute, true},
      {24 * kHour, true},  // the hours past a whole day are 0 here
      {26 * kHour, true},  // ...and 2 here: still a day and more since the last spin
      {29 * kHour, true},
      {400 * 24 * kHour, true},
  };
  for (const auto& c : cases) {
    game::FreeSpinCheck check = CheckFreeSpin(stored, last + c.after);
    EXPECT_EQ(check.available, c.available) << c.after / 60 << " minutes after";
    EXPECT_FALSE(check.restamp);
    EXPECT_FALSE(check.unreadable);
  }
  EXPECT_TRUE(CheckFreeSpin("", last).available);
}

TEST(FreeSpinTimer, AStoredTimeInTheFutureCountsAsJustSpun) {
  const std::time_t now = 1800000000;
  for (std::time_t ahead : {std::time_t{1}, 3 * kHour, 48 * kHour, 3650 * 24 * kHour}) {
    game::FreeSpinCheck check = CheckFreeSpin(DataManager::TimeText(now + ahead), now);
    EXPECT_FALSE(check.available) << ahead;
    EXPECT_TRUE(check.restamp) << ahead;
  }
}

TEST(FreeSpinTimer, ADamagedStoredTimeCountsAsNeverSpun) {
  for (const char* text : {"yesterday", "2026-13-01 10:00:00", "2026-12-24 10:00", "\x01"}) {
    game::FreeSpinCheck check = CheckFreeSpin(text, 1800000000);
    EXPECT_TRUE(check.available) << text;
    EXPECT_TRUE(check.unreadable) << text;
  }
}

class LuckyWheelTest : public ScreensTest {
 protected:
  void Open() {
    wheel->Show();
    Advance(0.5);
  }
  engine::SceneNode* FreeButton() { return wheel->ButtonFreeSpin.Get(); }
  // The index the wheel picked, from its log line.
  static int PickedIndex(const engine::LogCapture& log) {
    int index = -1;
    for (const auto& line : log.Lines())
      if (line.text.rfind("indexGiftRandom: ", 0) == 0) index = std::stoi(line.text.substr(17));
    return index;
  }
  static int Spins(const engine::LogCapture& log) {
    int n = 0;
    for (const auto& line : log.Lines()) n += line.text.rfind("indexGiftRandom: ", 0) == 0;
    return n;
  }
  float Worth(int index) {
    UILuckyWheel::Gift g = UILuckyWheel::GiftAt(index);
    return g.coins + 1000 * g.gems;
  }
  float Wealth() { return DataManager::GetCoin() + 1000 * DataManager::GetGem(); }
};

TEST_F(LuckyWheelTest, FreeSpinTurnsOnceGrantsItsGiftOnceAndStartsTheWait) {
  Load();
  engine::SceneNode* marker = Node("StartScreenMarker");
  wheel->Notice = marker;
  Open();
  wheel->InitSpinFree();
  ASSERT_TRUE(FreeButton()->ActiveInHierarchy());
  EXPECT_TRUE(marker->ActiveSelf());

  engine::LogCapture log;
  Tap(wheel->freeSpinButton.Get());
  Tap(wheel->freeSpinButton.Get());  // a second quick press: the button is already gone
  wheel->OnSpinFree();               // ...and even pressed, it spins nothing more
  EXPECT_EQ(Spins(log), 1);
  EXPECT_TRUE(wheel->IsSpinning());
  EXPECT_FALSE(FreeButton()->ActiveSelf());
  EXPECT_FALSE(marker->ActiveSelf());

  // The minute refresh mid-turn leaves the button down.
  Advance(1);
  wheel->InitSpinFree();
  EXPECT_FALSE(FreeButton()->ActiveSelf());
  EXPECT_TRUE(DataManager::GetFreeSpinTime().empty());

  const int index = PickedIndex(log);
  ASSERT_GE(index, 1);
  ASSERT_LE(index, 8);
  Advance(4);
  EXPECT_FALSE(wheel->IsSpinning());
  EXPECT_FLOAT_EQ(Wealth(), Worth(index));
  EXPECT_EQ(DataManager::GetFreeSpinTime(), DataManager::TimeText(now));
  // It rests on the picked sector's angle.
  float z = wheel->luckyWheel->Wheel->LocalRotation().EulerAngles().z;
  EXPECT_NEAR(std::remainder(z - wheel->luckyWheel->RestAngle(index), 360.0f), 0, 0.01f);
  Advance(10);
  EXPECT_FLOAT_EQ(Wealth(), Worth(index));  // granted once

  // The wait, on the wheel's clock, through the minute refresh.
  const std::time_t spun = now;
  now = spun + 4 * kHour + 59 * kMinute;
  Advance(61);
  EXPECT_FALSE(FreeButton()->ActiveSelf());
  now = spun + 26 * kHour;
  Advance(61);
  EXPECT_TRUE(FreeButton()->ActiveSelf());
  EXPECT_TRUE(marker->ActiveSelf());
}

// The gift and the start of the wait are one save: killed between two separate ones, the game
// would come back with the gift paid and the spin still free.
TEST_F(LuckyWheelTest, AFreeSpinSavesItsGiftAndItsTimeAsOne) {
  const std::filesystem::path file = std::filesystem::path(folder) / "prefs.db";
  engine::SetPrefs(engine::PrefsStore::Open(file));
  Load();
  Open();
  wheel->InitSpinFree();
  engine::LogCapture log;
  Tap(wheel->freeSpinButton.Get());
  Advance(1);
  const int saves = engine::CheckWal(file.string() + "-wal").commits;
  Advance(4);
  ASSERT_FALSE(wheel->IsSpinning());
  const int index = PickedIndex(log);
  EXPECT_FLOAT_EQ(Wealth(), Worth(index));
  EXPECT_FALSE(DataManager::GetFreeSpinTime().empty());
  // Every sector but the empty ones pays something: a gift and a time, one transaction.
  if (Worth(index) > 0) EXPECT_EQ(engine::CheckWal(file.string() + "-wal").commits, saves + 1);
  engine::SetPrefs(nullptr);
}

TEST_F(LuckyWheelTest, AClockSetBackGrantsNoExtraFreeSpins) {
  Load();
  Open();
  Tap(wheel->freeSpinButton.Get());
  Advance(5);
  const std::time_t spun = now;
  ASSERT_EQ(DataManager::GetFreeSpinTime(), DataManager::TimeText(spun));

  // Set back a day: the stored time lies ahead, counts as a spin made now, and the wait
  // starts over from the new clock.
  now = spun - 24 * kHour;
  wheel->InitSpinFree();
  EXPECT_FALSE(FreeButton()->ActiveSelf());
  EXPECT_EQ(DataManager::GetFreeSpinTime(), DataManager::TimeText(now));
  // Back and forth again: still nothing before five hours on the clock.
  for (std::time_t back : {kHour, 3 * kHour, 10 * kHour}) {
    now -= back;
    wheel->InitSpinFree();
    EXPECT_FALSE(FreeButton()->ActiveSelf()) << back;
  }
  const std::time_t restamped = now;
  now = restamped + 5 * kHour - 1;
  wheel->InitSpinFree();
  EXPECT_FALSE(FreeButton()->ActiveSelf());
  now = restamped + 5 * kHour;
  wheel->InitSpinFree();
  EXPECT_TRUE(FreeButton()->ActiveSelf());
}

TEST_F(LuckyWheelTest, ADamagedStoredTimeGivesTheFreeSpinWithALine) {
  DataManager::SetFreeSpinTime("not a time");
  engine::LogCapture log;
  Load();
  Open();
  EXPECT_TRUE(FreeButton()->ActiveSelf());
  EXPECT_TRUE(log.Contains("FreeSpinTime does not read as a time"));
  Tap(wheel->freeSpinButton.Get());
  Advance(5);
  EXPECT_EQ(DataManager::GetFreeSpinTime(), DataManager::TimeText(now));
}

// Closing the panel mid-turn lands the spin first: the gift and the stored time are not lost
// with the turning routine, and nothing is granted twice.
TEST_F(LuckyWheelTest, HidingMidSpinKeepsTheGift) {
  Load();
  Open();
  engine::LogCapture log;
  Tap(wheel->freeSpinButton.Get());
  Advance(1);
  const int index = PickedIndex(log);
  Tap(wheel->closeButton.Get());
  EXPECT_FALSE(wheel->IsSpinning());
  EXPECT_FALSE(wheel->IsShown());
  EXPECT_FLOAT_EQ(Wealth(), Worth(index));
  EXPECT_EQ(DataManager::GetFreeSpinTime(), DataManager::TimeText(now));
  Advance(6);
  EXPECT_FALSE(world.Find("WheelScreen/Panel")->ActiveSelf());
  EXPECT_FLOAT_EQ(Wealth(), Worth(index));
  // Open again: the free spin waits.
  Open();
  EXPECT_FALSE(FreeButton()->ActiveSelf());
}

TEST_F(LuckyWheelTest, SpinsForAWatchedAdOnly) {
  Load();
  StartAds();
  Open();
  engine::LogCapture log;
  Tap(wheel->rewardSpinButton.Get());
  SkipAd();
  EXPECT_EQ(Spins(log), 0);
  EXPECT_FALSE(wheel->IsSpinning());

  float total = 0;
  for (int spin = 1; spin <= 3; ++spin) {
    ASSERT_TRUE(RewardedReady());
    Tap(wheel->rewardSpinButton.Get());
    WatchAd();
    EXPECT_TRUE(wheel->IsSpinning());
    Advance(5);
    EXPECT_FALSE(wheel->IsSpinning());
    total += Worth(PickedIndex(log));
    EXPECT_FLOAT_EQ(Wealth(), total);
  }
  EXPECT_EQ(Spins(log), 3);
  // Ad spins leave the free spin alone.
  EXPECT_TRUE(DataManager::GetFreeSpinTime().empty());
}

// Content lays the sectors out so that the one under the pointer at an index's resting angle
// shows that index's gift.
TEST_F(LuckyWheelTest, TheSectorUnderThePointerShowsTheGiftGranted) {
  Load();
  Open();
  game::UILuckWheelAction* action = wheel->luckyWheel.Get();
  engine::SceneNode* wheelNode = action->Wheel.Get();
  engine::SceneNode* pointer = action->SelectIcon.Get();
  for (int index = 1; index <= 8; ++index) {
    wheelNode->SetLocalRotation(engine::Quat::Euler(0, 0, action->RestAngle(index)));
    LayoutAll();
    engine::Vec2 tip = pointer->GetComponent<engine::RectTransform>()->ScreenCenter();
    const engine::SceneNode* nearest = nullptr;
    float best = 1e9f;
    for (std::size_t c = 0; c < wheelNode->ChildCount(); ++c) {
      engine::SceneNode* child = wheelNode->Child(c);
      if (child->Name().rfind("Gift", 0) != 0) continue;
      engine::Vec2 at = child->GetComponent<engine::RectTransform>()->ScreenCenter();
      float d = (at.x - tip.x) * (at.x - tip.x) + (at.y - tip.y) * (at.y - tip.y);
      if (d < best) best = d, nearest = child;
    }
    ASSERT_NE(nearest, nullptr);
    std::string shown = nearest->Find("Value")->GetComponent<engine::Text>()->text;
    UILuckyWheel::Gift gift = UILuckyWheel::GiftAt(index);
    std::string expected = gift.coins > 0  ? std::to_string(static_cast<int>(gift.coins))
                           : gift.gems > 0 ? std::to_string(static_cast<int>(gift.gems))
                                           : "MISS";
    EXPECT_EQ(shown, expected) << "index " << index;
  }
}

}  // namespace
