/*
 * Tests sequences, which place tweens, pauses and callbacks on one timeline. The fixture drives
 * the manager by hand: Step moves its own clock and then calls Update, so callbacks log the time
 * at which their step ended. Tweens are created in the manager first and then handed to a
 * sequence, which from then on decides when they run. The address of node serves purely as the
 * identity that Kill looks for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

namespace {

class SequenceTest : public ::testing::Test {
 protected:
  std::function<float()> Get() {
    return [this] { return value; };
  }
  std::function<void(float)> Set() {
    return [this](float v) { value = v; };
  }
  // Records "name@time" so the order and timing read in one line.
  std::function<void()> Mark(std::string name) {
    return [this, name] { log.push_back(name + "@" + std::to_string(now)); };
  }
  void Step(float dt, int times = 1) {
    for (int i = 0; i < times; ++i) {
      // The clock moves first, so a callback inside Update sees the time the step arrives at.
      now += dt;
      tweens.Update(dt);
    }
  }

  TweenManager tweens;
  float value = 0;
  float now = 0;
  int node = 0;
  std::vector<std::string> log;
};

}  // namespace

TEST_F(SequenceTest, PlaysTweenThenTweenThenWaitThenCallback) {
  value = 1;
  SequenceHandle seq = tweens.Sequence(&node);
  seq.Append(tweens.To(&node, Get(), Set(), 3.0f, 1).SetEase(Ease::Linear).OnComplete(Mark("a")))
      .Append(tweens.To(&node, Get(), Set(), 0.0f, 1).SetEase(Ease::Linear).OnComplete(Mark("b")))
      .AppendInterval(0.5f)
      .AppendCallback(Mark("call"))
      .OnComplete(Mark("done"));
  // 1 + 1 + 0.5; a callback takes no time.
  EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);

  Step(0.5f);
  EXPECT_FLOAT_EQ(value, 2);
  Step(0.5f);
  EXPECT_EQ(value, 3);
  Step(0.5f);
  EXPECT_FLOAT_EQ(value, 1.5f);  // the second tween started from where the first ended
  Step(0.5f);
  EXPECT_EQ(value, 0);
  Step(0.25f);
  // At 2.25 s the pause is still running, so just "a" and "b" are logged.
  EXPECT_EQ(log.size(), 2u);
  Step(0.25f);
  EXPECT_EQ(log, (std::vector<std::string>{"a@1.000000", "b@2.000000", "call@2.500000",
                                           "done@2.500000"}));
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// Join starts together with the tween appended before it, at 0 s; Insert takes a time on the
// sequence's own clock. The inserted tween runs from 1.5 to 2.5 s, past the appended one, and so
// pushes the end to 2.5 s.
TEST_F(SequenceTest, JoinAndInsertRunAlongside) {
  float other = 0, late = 0;
  tweens.Sequence(&node)
      .Append(tweens.FromTo(&node, Set(), 0.0f, 1.0f, 2).SetEase(Ease::Linear))
      .Join(tweens
                .FromTo(
                    &node, [&](float v) { other = v; }, 0.0f, 1.0f, 1)
                .SetEase(Ease::Linear))
      .Insert(1.5f, tweens
                        .FromTo(
                            &node, [&](float v) { late = v; }, 0.0f, 1.0f, 1)
                        .SetEase(Ease::Linear))
      .OnComplete(Mark("done"));
  Step(0.5f);
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_FLOAT_EQ(other, 0.5f);
  EXPECT_EQ(late, 0);
  // One step from 0.5 to 2 s crosses both the end of the joined tween and the start of the
  // inserted one. The late tween must get the 0.5 s left after its start, not the whole step.
  Step(1.5f);
  EXPECT_EQ(other, 1);
  EXPECT_FLOAT_EQ(late, 0.5f);
  EXPECT_TRUE(log.empty());
  Step(0.5f);
  EXPECT_EQ(late, 1);
  EXPECT_EQ(log, std::vector<std::string>{"done@2.500000"});
}

TEST_F(SequenceTest, EndlessPulseRestartsEachCycle) {
  // Grow to 1.2, shrink back to 1, rest 0.3 s, for ever.
  value = 1;
  int cycles = 0;
  tweens.Sequence(&node)
      .Append(tweens.To(&node, Get(), Set(), 1.2f, 1))
      .Append(tweens.To(&node, Get(), Set(), 1.0f, 1))
      .AppendInterval(0.3f)
      .AppendCallback([&] { ++cycles; })
      .SetLoops(-1);
  Step(0.5f, 2);
  EXPECT_EQ(value, 1.2f);
  Step(0.5f, 2);
  EXPECT_EQ(value, 1.0f);
  Step(0.3f);
  EXPECT_EQ(cycles, 1);
  Step(0.5f);
  EXPECT_NEAR(value, 1 + 0.2f * 0.75f, 1e-5);  // OutQuad half way up again
  // A cycle lasts 2.3 s, so 23 s more make ten cycles on top of the first. The clock stands half a
  // second into a cycle, which keeps rounding in 230 small steps from changing the count.
  Step(0.1f, 230);
  EXPECT_EQ(cycles, 11);
  // The sequence and its two tweens; the tweens stay alive between cycles to be played again.
  EXPECT_EQ(tweens.ActiveCount(), 3u);
}

TEST_F(SequenceTest, KillingTheTargetStopsTheSequenceAndItsTweens) {
  int otherNode = 0;
  float other = 0;
  SequenceHandle seq = tweens.Sequence(&node);
  seq.Append(tweens.FromTo(&node, Set(), 0.0f, 1.0f, 1).SetEase(Ease::Linear))
      .Append(tweens.FromTo(
          &otherNode, [&](float v) { other = v; }, 0.0f, 1.0f, 1))
      .AppendCallback(Mark("call"))
      .OnComplete(Mark("done"));
  Step(0.5f);
  // Two entries have &node as target, the sequence and its first tween. The second tween has
  // another target, but it goes with its sequence, as the count of 0 shows.
  EXPECT_EQ(tweens.Kill(&node), 2);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  Step(1, 3);
  EXPECT_EQ(value, 0.5f);
  EXPECT_EQ(other, 0);
  EXPECT_TRUE(log.empty());

  // Killing only a placed tween's own target leaves the rest playing.
  seq = tweens.Sequence(&node);
  seq.Append(tweens.FromTo(
                 &otherNode, [&](float v) { other = v; }, 0.0f, 1.0f, 1))
      .AppendCallback(Mark("call"));
  Step(0.5f);
  EXPECT_EQ(tweens.Kill(&otherNode), 1);
  // Sequence time reaches 1.5 s, past the callback at 1 s: the killed tween's second still counts
  // in the timeline.
  Step(1);
  EXPECT_EQ(other, 0.75f);  // OutQuad at 0.5
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(SequenceTest, CompleteRunsWhatIsLeftInOrder) {
  SequenceHandle seq = tweens.Sequence(&node);
  seq.Append(tweens.FromTo(&node, Set(), 0.0f, 1.0f, 1).OnComplete(Mark("a")))
      .AppendCallback(Mark("call"))
      .Append(tweens.FromTo(&node, Set(), 5.0f, 7.0f, 1).OnComplete(Mark("b")))
      .SetDelay(1)
      .OnComplete(Mark("done"));
  // Still inside the 1 s delay, so Complete has to skip the rest of the delay and then play every
  // part. The final 7 shows that the second tween was applied after the first.
  Step(0.5f);
  seq.Complete();
  EXPECT_EQ(value, 7);
  EXPECT_EQ(log, (std::vector<std::string>{"a@0.500000", "call@0.500000", "b@0.500000",
                                           "done@0.500000"}));
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(SequenceTest, ACallbackMayKillItsOwnSequence) {
  SequenceHandle seq = tweens.Sequence(&node);
  // The callback re-enters the manager while the sequence is being updated. If the outer pass
  // carried on, "call" and "done" would be logged twice.
  seq.AppendCallback([&] { tweens.Kill(&node, true); })
      .Append(tweens.FromTo(&node, Set(), 0.0f, 1.0f, 1))
      .AppendCallback(Mark("call"))
      .OnComplete(Mark("done"));
  Step(0.1f);
  // Completing from inside plays the rest once, then the outer pass stops.
  EXPECT_EQ(value, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"call@0.100000", "done@0.100000"}));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, PlacementsAfterItStartsAreRefused) {
  SequenceHandle seq = tweens.Sequence(&node);
  seq.AppendInterval(1);
  Step(0.1f);
  // Capturing starts just before the refused Append, so the single warning must come from there.
  LogCapture capture;
  TweenHandle late = tweens.FromTo(&node, Set(), 0.0f, 1.0f, 1);
  seq.Append(late);
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
  EXPECT_FLOAT_EQ(seq.Duration(), 1);
  // The refused tween gets its full second here, while the sequence, already 0.1 s in, passes its
  // end.
  Step(1);
  EXPECT_EQ(value, 1);  // it simply plays on its own
  EXPECT_FALSE(seq.IsActive());
}
