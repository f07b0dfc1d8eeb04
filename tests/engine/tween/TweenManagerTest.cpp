/*
 * Tests single tweens: creation, timing, loops, killing, handles and the special rotate and punch
 * forms. Each test builds tweens over getter and setter lambdas, moves time by calling Update
 * itself, and checks the property and the callbacks. Several tests call back into the manager from
 * a running callback, where the order of updating, finishing and removing tweens matters most. The
 * steps are mostly binary fractions such as 0.25, so their sums are exact and a tween ends in the
 * expected update.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/TweenManager.h"

using namespace engine;

namespace {

// A float property with a getter/setter pair, and a log of what happened.
struct Prop {
  float value = 0;
  int reads = 0;
  std::function<float()> Get() {
    // Counting reads lets a test tell when, and how often, a tween samples its start value. The
    // lambda holds this, so the Prop must outlive the updates of its tweens.
    return [this] {
      ++reads;
      return value;
    };
  }
  std::function<void(float)> Set() {
    return [this](float v) { value = v; };
  }
};

struct VecProp {
  Vec3 value;
  std::function<Vec3()> Get() {
    return [this] { return value; };
  }
  std::function<void(Vec3)> Set() {
    return [this](Vec3 v) { value = v; };
  }
};

class TweenTest : public ::testing::Test {
 protected:
  TweenManager tweens;
  Prop prop;
  int target = 0;  // the address stands for a scene node
};

}  // namespace

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheEndValueIsExactThenOnComplete) {
  prop.value = 0.1f;
  float valueAtComplete = -1;
  int completes = 0;
  TweenHandle h = tweens.To(&target, prop.Get(), prop.Set(), 0.7f, 1.0f).OnComplete([&] {
    valueAtComplete = prop.value;
    ++completes;
  });
  for (int i = 0; i < 3; ++i) tweens.Update(0.25f);
  // OutQuad at 0.75 is 0.9375, from a start that is not 0.
  EXPECT_NEAR(prop.value, 0.1f + 0.6f * 0.9375f, 1e-6);
  EXPECT_TRUE(h.IsActive());
  EXPECT_FLOAT_EQ(h.Elapsed(), 0.75f);
  EXPECT_EQ(completes, 0);

  tweens.Update(0.25f);
  // An exact comparison: the last step must write the given end value, since start plus difference
  // may round to a neighbouring float.
  EXPECT_EQ(prop.value, 0.7f);
  EXPECT_EQ(valueAtComplete, 0.7f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  // A finished tween is gone, so a further update must not call OnComplete again.
  tweens.Update(0.25f);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  prop.value = 1;
  int completes = 0;
  tweens.To(&target, prop.Get(), prop.Set(), 3.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetDelay(0.5f)
      .OnComplete([&] { ++completes; });
  tweens.Update(0.25f);
  EXPECT_EQ(prop.reads, 0);
  prop.value = 2;  // moved by someone else during the delay
  // The delay is used up exactly here. The tween reads its start, now 2 and not the 1 it was
  // created with, and the setter writes it at progress 0.
  tweens.Update(0.25f);
  EXPECT_EQ(prop.reads, 1);
  EXPECT_EQ(prop.value, 2.0f);
  tweens.Update(0.5f);
  EXPECT_FLOAT_EQ(prop.value, 2.5f);
  tweens.Update(0.25f);
  EXPECT_EQ(completes, 0);  // t = 1.25
  tweens.Update(0.25f);
  EXPECT_EQ(completes, 1);  // t = 1.5
  EXPECT_EQ(prop.value, 3.0f);
}

TEST_F(TweenTest, VectorAndColourTweensAndRelativeEnds) {
  VecProp pos;
  pos.value = {1, 2, 3};
  Color colour{1, 0, 0, 1};
  Vec2 anchored{10, 10};
  // With SetRelative the end is an offset from the start: {1, 2, 3} plus {1, 1, 1} ends at {2, 3,
  // 4}.
  tweens.To(&target, pos.Get(), pos.Set(), Vec3{1, 1, 1}, 1).SetRelative().SetEase(Ease::Linear);
  tweens
      .FromTo(
          &target, [&](Color c) { colour = c; }, Color{1, 0, 0, 1}, Color{0, 0, 1, 0}, 1)
      .SetEase(Ease::Linear);
  tweens
      .To(
          &target, [&] { return anchored; }, [&](Vec2 v) { anchored = v; }, Vec2{20, 0}, 2)
      .SetEase(Ease::Linear);
  tweens.Update(0.5f);
  EXPECT_EQ(pos.value, (Vec3{1.5f, 2.5f, 3.5f}));
  EXPECT_EQ(colour, (Color{0.5f, 0, 0.5f, 0.5f}));
  // This tween lasts 2 s, so it is a quarter of the way: 10 + 10 × .25 and 10 - 10 × .25.
  EXPECT_EQ(anchored, (Vec2{12.5f, 7.5f}));
  tweens.Update(0.5f);
  EXPECT_EQ(pos.value, (Vec3{2, 3, 4}));
  EXPECT_EQ(colour, (Color{0, 0, 1, 0}));
}

TEST_F(TweenTest, ZeroDurationCompletesAtFirstUpdateAndNewTweensWaitForTheNext) {
  int completes = 0;
  tweens.To(&target, prop.Get(), prop.Set(), 5.0f, 0).OnComplete([&] { ++completes; });
  EXPECT_EQ(completes, 0);
  // Even a step of 0 finishes a tween of duration 0, but creating it does not: a caller can still
  // chain settings before the first update.
  tweens.Update(0);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(prop.value, 5.0f);

  // A tween started from a callback does not move in the update that made it.
  Prop other;
  TweenHandle inner;
  tweens.To(&target, prop.Get(), prop.Set(), 6.0f, 0).OnComplete([&] {
    inner = tweens.FromTo(&target, other.Set(), 1.0f, 2.0f, 0);
  });
  tweens.Update(0.1f);
  EXPECT_TRUE(inner.IsActive());
  // Still 0 rather than the start value 1: a tween that waits for the next update has not called
  // its setter at all.
  EXPECT_EQ(other.value, 0.0f);
  tweens.Update(0.1f);
  EXPECT_EQ(other.value, 2.0f);
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(TweenTest, LoopsRestartFromTheFirstStartAndCompleteOnceAtTheEnd) {
  prop.value = 1;
  int completes = 0, updates = 0;
  tweens.To(&target, prop.Get(), prop.Set(), 2.0f, 1)
      .SetEase(Ease::Linear)
      .SetLoops(3)
      .OnUpdate([&] { ++updates; })
      .OnComplete([&] { ++completes; });
  // 1.25 s is a quarter into the second play, 1 + .25. The next step reaches 2.75 s, three
  // quarters into the third.
  tweens.Update(1.25f);
  EXPECT_FLOAT_EQ(prop.value, 1.25f);  // second loop, from the same start
  tweens.Update(1.5f);
  EXPECT_FLOAT_EQ(prop.value, 1.75f);
  EXPECT_EQ(completes, 0);
  tweens.Update(0.25f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(prop.value, 2.0f);
  // One read for three plays: a loop goes back to the stored start and does not sample the
  // property again.
  EXPECT_EQ(prop.reads, 1);
  // OnUpdate runs once per Update call, even when that call crosses into another play.
  EXPECT_EQ(updates, 3);
}

TEST_F(TweenTest, YoyoPlaysBackAndEndlessNeverCompletes) {
  int completes = 0;
  tweens.FromTo(&target, prop.Set(), 0.0f, 4.0f, 1)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete([&] { ++completes; });
  // The second play runs backwards, so a quarter into it the value is 4 × .75 = 3.
  tweens.Update(1.25f);
  EXPECT_FLOAT_EQ(prop.value, 3.0f);
  tweens.Update(0.75f);
  EXPECT_EQ(prop.value, 0.0f);  // an even number of plays ends on the start
  EXPECT_EQ(completes, 1);

  Prop endless;
  TweenHandle h =
      tweens.FromTo(&target, endless.Set(), 0.0f, 1.0f, 0.5f).SetLoops(-1).OnComplete([&] {
        ++completes;
      });
  // 100 s are 200 plays of 0.5 s. The counter is shared with the yoyo tween, so it must stay at 1.
  for (int i = 0; i < 1000; ++i) tweens.Update(0.1f);
  EXPECT_TRUE(h.IsActive());
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, KillWithoutCompleteLeavesTheValueAndSkipsOnComplete) {
  int other = 0, completes = 0;
  Prop second;
  tweens.FromTo(&target, prop.Set(), 0.0f, 1.0f, 1).SetEase(Ease::Linear).OnComplete([&] {
    ++completes;
  });
  tweens
      .FromTo(
          &target, [](float) {}, 0.0f, 1.0f, 1)
      .SetDelay(5);
  TweenHandle kept = tweens.FromTo(&other, second.Set(), 0.0f, 1.0f, 1);
  tweens.Update(0.5f);
  // The count includes the second tween, which is still in its 5 s delay. The tween on the other
  // address is untouched and finishes in the next update.
  EXPECT_EQ(tweens.Kill(&target), 2);
  EXPECT_FALSE(tweens.IsTweening(&target));
  tweens.Update(1);
  EXPECT_EQ(prop.value, 0.5f);
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(kept.IsActive());  // finished normally
  EXPECT_EQ(second.value, 1.0f);
  EXPECT_EQ(tweens.Kill(&target), 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndEvenDuringTheDelay) {
  prop.value = 10;
  std::vector<float> seen;
  tweens.To(&target, prop.Get(), prop.Set(), 5.0f, 1).SetRelative().SetDelay(3).OnComplete([&] {
    seen.push_back(prop.value);
  });
  TweenHandle h = tweens.FromTo(
      &target, [](float) {}, 0.0f, 1.0f, 2);
  tweens.Update(1);
  // The relative tween is 1 s into a 3 s delay and has not read its start. Completing it must read
  // the 10 first and then add 5; OnComplete sees the final 15.
  EXPECT_EQ(tweens.Kill(&target, true), 2);
  EXPECT_EQ(seen, std::vector<float>{15.0f});
  EXPECT_FALSE(h.IsActive());
  h.Kill(true);  // a dead handle does nothing
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(TweenTest, CallbacksMayKillTheirOwnTargetAndStartNewTweens) {
  // OnUpdate kills everything of its target on the first frame.
  int completes = 0;
  TweenHandle a = tweens.FromTo(&target, prop.Set(), 0.0f, 1.0f, 1)
                      .OnUpdate([&] { tweens.Kill(&target); })
                      .OnComplete([&] { ++completes; });
  TweenHandle b = tweens.FromTo(
      &target, [](float) {}, 0.0f, 1.0f, 1);
  tweens.Update(0.5f);
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_EQ(completes, 0);

  // OnComplete kills its target with completion and chains a new tween on it:
  // the finishing tween does not complete twice and the new one survives.
  Prop next;
  TweenHandle chained;
  tweens.FromTo(&target, prop.Set(), 0.0f, 1.0f, 0.5f).OnComplete([&] {
    ++completes;
    // The finishing tween still belongs to the target at this point, so the kill must recognise
    // that it is already completing. The chained tween is made after the kill and therefore
    // escapes it.
    tweens.Kill(&target, true);
    chained = tweens.FromTo(&target, next.Set(), 0.0f, 1.0f, 1).SetEase(Ease::Linear);
  });
  tweens.Update(0.5f);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(chained.IsActive());
  tweens.Update(0.5f);
  EXPECT_FLOAT_EQ(next.value, 0.5f);

  // Clear from inside a setter whose state lives on the heap: the setter must
  // not be destroyed while it runs.
  int seen = 0;
  tweens.FromTo(
      &target,
      [&, big = std::vector<int>(100, 7)](float) {
        tweens.Clear();
        // Reads the captured vector after Clear; it would be freed memory if Clear had destroyed
        // the running setter.
        seen = big[99];
      },
      0.0f, 1.0f, 1);
  tweens.Update(0.1f);
  EXPECT_EQ(seen, 7);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// The first update leaves 1 + 500 + 1 = 502 tweens and a count of 500, as new tweens wait a turn.
// In the second, the first callback adds 500 again and the extra tween adds 1, which makes 1001.
TEST_F(TweenTest, CallbacksSurviveThePoolGrowingUnderThem) {
  // Small captures live inside the std::function; if the slot moved while the
  // callback ran, the sanitizer would see the lambda read freed memory.
  int made = 0;
  TweenManager* m = &tweens;
  int* count = &made;
  tweens
      .FromTo(
          &target, [](float) {}, 0.0f, 1.0f, 1)
      .OnUpdate([m, count] {
        for (int i = 0; i < 500; ++i)
          m->FromTo(
              m, [](float) {}, 0.0f, 1.0f, 1);
        *count += 500;
        m->FromTo(
             m, [](float) {}, 0.0f, 1.0f, 1)
            .OnUpdate([count] { ++*count; });
      });
  tweens.Update(0.1f);
  EXPECT_EQ(made, 500);
  EXPECT_EQ(tweens.ActiveCount(), 502u);
  tweens.Update(0.1f);
  EXPECT_EQ(made, 1001);
}

TEST_F(TweenTest, HandlesOfFinishedTweensStayDeadWhenTheirSlotIsReused) {
  TweenHandle old = tweens.FromTo(
      &target, [](float) {}, 0.0f, 1.0f, 0);
  tweens.Update(0);
  EXPECT_FALSE(old.IsActive());
  TweenHandle reused = tweens.FromTo(&target, prop.Set(), 0.0f, 1.0f, 1);
  old.Kill();
  // If the dead handle still reached the slot, this delay would land on the new tween and the
  // update of 1 s below could not finish it.
  old.SetDelay(10);
  EXPECT_TRUE(reused.IsActive());
  EXPECT_FALSE(old == reused);
  tweens.Update(1);
  EXPECT_EQ(prop.value, 1.0f);
}

// In Fast mode the difference on each axis is brought within half a turn: 350 to 10 is +20, so
// half way is 360; 0 to 270 becomes -90, so half way is -45. An exact half turn keeps its
// direction, and a full turn becomes no movement. FastBeyond360 uses the difference as given.
TEST_F(TweenTest, RotateToTurnsEachAxisTheShortWay) {
  struct Case {
    Vec3 from, to;
    RotateMode mode;
    Vec3 half;
  };
  const Case cases[] = {
      {{0, 0, 350}, {0, 0, 10}, RotateMode::Fast, {0, 0, 360}},
      {{0, 0, 0}, {0, 0, 270}, RotateMode::Fast, {0, 0, -45}},
      {{0, 0, 0}, {0, 0, 180}, RotateMode::Fast, {0, 0, 90}},
      {{180, 0, 0}, {0, 0, -180}, RotateMode::Fast, {90, 0, -90}},
      {{0, 0, 180}, {0, 0, -180}, RotateMode::Fast, {0, 0, 180}},  // already there
      {{0, 0, 0}, {0, 0, 270}, RotateMode::FastBeyond360, {0, 0, 135}},
  };
  for (const Case& c : cases) {
    TweenManager m;
    VecProp euler;
    euler.value = c.from;
    m.RotateTo(&target, euler.Get(), euler.Set(), c.to, 1, c.mode).SetEase(Ease::Linear);
    m.Update(0.5f);
    EXPECT_EQ(euler.value, c.half) << c.to.z;
    m.Update(0.5f);
    // The last step writes the requested angles, even where the path itself would end a full turn
    // away, at 370 instead of 10.
    EXPECT_EQ(euler.value, c.to);  // lands on the angles it was given
  }
}

TEST_F(TweenTest, PunchVisitsShrinkingAlternatingOffsetsAndEndsAtTheStart) {
  VecProp scale;
  scale.value = {2, 2, 2};
  int completes = 0;
  tweens.Punch(&target, scale.Get(), scale.Set(), Vec3{1, 0, 0}, 1, 10, 1).OnComplete([&] {
    ++completes;
  });
  // Segment i lasts (i + 1) / 55 of the time; sample each segment's end.
  const float offsets[] = {1, -0.9f, 0.8f, -0.7f, 0.6f, -0.5f, 0.4f, -0.3f, 0.2f, 0};
  double previous = 0;
  for (int i = 0; i < 10; ++i) {
    // The sum of the first i + 1 lengths: 1/55 after the first segment, 3/55 after the second,
    // 55/55 after the tenth. Keeping it in double stops the sample points from drifting off the
    // segment ends.
    double end = (i + 1) * (i + 2) / 110.0;
    // The last step overshoots: float steps may sum to a hair under 1 s.
    tweens.Update(i == 9 ? 1.0f : static_cast<float>(end - previous));
    previous = end;
    EXPECT_NEAR(scale.value.x, 2 + offsets[i], 1e-4) << "segment " << i;
    EXPECT_EQ(scale.value.y, 2.0f);
  }
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(scale.value, (Vec3{2, 2, 2}));

  // One vibration over 0.4 s still makes two segments: out, then back.
  scale.value = {1, 1, 1};
  tweens.Punch(&target, scale.Get(), scale.Set(), Vec3{1.4f, 1.4f, 1.4f}, 0.4f, 1, 1)
      .SetEase(Ease::Linear);
  // The two segments share 0.4 s as 1 to 2, so a third of the time is the far point of the punch:
  // 1 + 1.4 = 2.4.
  tweens.Update(0.4f / 3);
  EXPECT_NEAR(scale.value.x, 2.4f, 1e-5);
  tweens.Update(0.4f);
  EXPECT_EQ(scale.value, (Vec3{1, 1, 1}));
}

TEST_F(TweenTest, PauseHoldsATweenInPlace) {
  TweenHandle h = tweens.FromTo(&target, prop.Set(), 0.0f, 1.0f, 1).SetEase(Ease::Linear);
  tweens.Update(0.25f);
  h.Pause();
  EXPECT_FALSE(h.IsPlaying());
  tweens.Update(0.5f);
  EXPECT_EQ(prop.value, 0.25f);
  h.Play();
  // Resumes from 0.25 s and reaches 0.75 s; the half second spent paused is not made up.
  tweens.Update(0.5f);
  EXPECT_EQ(prop.value, 0.75f);
}
