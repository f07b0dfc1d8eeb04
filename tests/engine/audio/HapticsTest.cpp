// Haptic patterns as pulses on a motor, timed by a clock the test turns.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/Haptics.h"

using namespace engine;

namespace {

class FakeMotor final : public HapticMotor {
 public:
  struct Buzzed {
    std::uint64_t at;
    float strength;
    int ms;
  };
  void Buzz(float strength, int milliseconds) override {
    buzzes.push_back({now, strength, milliseconds});
  }
  std::uint64_t NowMs() const override { return now; }
  std::uint64_t now = 1000;
  std::vector<Buzzed> buzzes;
};

constexpr HapticPattern kAll[] = {
    HapticPattern::Warning,     HapticPattern::Failure,      HapticPattern::Success,
    HapticPattern::LightImpact, HapticPattern::MediumImpact, HapticPattern::HeavyImpact,
    HapticPattern::Tap,         HapticPattern::Vibrate,      HapticPattern::Selection};

}  // namespace

TEST(HapticsTest, EveryPatternIsAShortSequenceOfPulses) {
  for (HapticPattern p : kAll) {
    SCOPED_TRACE(HapticPatternName(p));
    const HapticShape s = ShapeOf(p);
    ASSERT_GE(s.count, 1);
    ASSERT_LE(s.count, HapticShape::kMaxPulses);
    EXPECT_EQ(s.pulses[0].atMs, 0);
    int end = 0;
    for (int i = 0; i < s.count; ++i) {
      const HapticPulse& pulse = s.pulses[i];
      EXPECT_GT(pulse.ms, 0);
      EXPECT_GT(pulse.strength, 0);
      EXPECT_LE(pulse.strength, 1);
      EXPECT_GE(pulse.atMs, end);  // one after the other, never overlapping
      end = pulse.atMs + pulse.ms;
    }
    // Taps and ticks, not buzzes; only the plain vibration is long.
    EXPECT_LE(end, p == HapticPattern::Vibrate ? 600 : 300);
  }
  // Impacts grow with their strength.
  EXPECT_LT(ShapeOf(HapticPattern::LightImpact).pulses[0].strength,
            ShapeOf(HapticPattern::MediumImpact).pulses[0].strength);
  EXPECT_LT(ShapeOf(HapticPattern::MediumImpact).pulses[0].strength,
            ShapeOf(HapticPattern::HeavyImpact).pulses[0].strength);
}

TEST(HapticsTest, PulsesPlayOnTheMotorAtTheirTimes) {
  FakeMotor motor;
  PulseHaptics device(motor);
  device.Play(HapticPattern::Failure);  // three knocks
  const HapticShape failure = ShapeOf(HapticPattern::Failure);
  ASSERT_EQ(motor.buzzes.size(), 1u);  // the first at once
  EXPECT_EQ(motor.buzzes[0].ms, failure.pulses[0].ms);
  for (int step = 0; step < 40; ++step) {
    motor.now += 10;
    device.Update();
  }
  ASSERT_EQ(motor.buzzes.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // On the first 10 ms update at or past its time.
    const int due = (failure.pulses[i].atMs + 9) / 10 * 10;
    EXPECT_EQ(motor.buzzes[i].at - 1000, static_cast<std::uint64_t>(due));
    EXPECT_FLOAT_EQ(motor.buzzes[i].strength, failure.pulses[i].strength);
  }
  EXPECT_FALSE(device.Busy());
}

TEST(HapticsTest, ANewPatternReplacesTheOneStillPlayingAndALateFrameSkipsAhead) {
  FakeMotor motor;
  PulseHaptics device(motor);
  device.Play(HapticPattern::Failure);
  device.Play(HapticPattern::Selection);  // replaces the failure's later knocks
  motor.now += 1000;
  device.Update();
  ASSERT_EQ(motor.buzzes.size(), 2u);
  EXPECT_EQ(motor.buzzes[1].ms, ShapeOf(HapticPattern::Selection).pulses[0].ms);

  // One frame late past every pulse: only the last still plays.
  device.Play(HapticPattern::Failure);
  motor.now += 5000;
  device.Update();
  ASSERT_EQ(motor.buzzes.size(), 4u);
  EXPECT_EQ(motor.buzzes[3].ms, ShapeOf(HapticPattern::Failure).pulses[2].ms);
  EXPECT_FALSE(device.Busy());

  device.Vibrate(100000);  // a typo of a length is held to a few seconds
  EXPECT_EQ(motor.buzzes.back().ms, 5000);
}

TEST(HapticsTest, ADeviceSetByHandWinsOverAnyMotor) {
  // Whether or not this machine has a pad, nothing breaks and a device set
  // by hand (the log, a test's recorder) takes the requests.
  const bool motor = OpenHaptics();
  UpdateHaptics();
  RecordingHaptics rec;
  HapticsDevice* old = SetHaptics(&rec);
  Haptics().Play(HapticPattern::Tap);
  SetHaptics(old);
  EXPECT_EQ(rec.patterns, std::vector<HapticPattern>{HapticPattern::Tap});
  if (!motor) Haptics().Play(HapticPattern::HeavyImpact);  // the silent default
  CloseHaptics();
  EXPECT_NE(dynamic_cast<NullHaptics*>(&Haptics()), nullptr);
}
