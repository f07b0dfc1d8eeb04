/*
 * Drives an Animator through small controllers built in code and checks the resulting state,
 * normalised time and bone pose. States, parameters and transitions are added to the shared
 * machine first; MakeAnimator then sorts the transitions, registers the controller and attaches
 * the animator. The first frame enters the default state at time 0, which is why many tests run a
 * single frame before they start measuring time. The expected angles follow from a clip that turns
 * the arm 90 degrees over its length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AnimTestSupport.h"
#include "engine/base/Log.h"

using namespace engine;
using animtest::AnimatorTest;
using animtest::WaveClip;

TEST_F(AnimatorTest, SamplesBonesEachFrameAndLoops) {
  machine->AddState("Wave", WaveClip());
  Animator* a = MakeAnimator();
  Frames(1);  // enters the default state at time 0
  EXPECT_TRUE(a->IsInState("Wave"));
  EXPECT_NEAR(ArmAngle(), 0, 1e-3);
  // A quarter of a one-second clip: 0.25 of 90 degrees is 22.5, and the hip has risen 0.25.
  Advance(0.25);
  EXPECT_NEAR(a->NormalizedTime(), 0.25, 1e-5);
  EXPECT_NEAR(ArmAngle(), 22.5, 1e-2);
  EXPECT_NEAR(hip->LocalPosition().y, 0.25, 1e-5);
  Advance(1.0);  // one loop later: same pose, time keeps counting
  // Normalised time is not wrapped: 1.25 means one full loop and a quarter, and the pose comes
  // from the quarter.
  EXPECT_NEAR(a->NormalizedTime(), 1.25, 1e-5);
  EXPECT_NEAR(ArmAngle(), 22.5, 1e-2);
}

TEST_F(AnimatorTest, NormalisedTimeFollowsSpeedsAndClampsWithoutLoop) {
  machine->AddState("Once", WaveClip(2), /*speed=*/2, /*loop=*/false);
  Animator* a = MakeAnimator();
  a->speed = 0.5f;  // 2 x 0.5: real time over a 2 s clip
  Frames(1);
  // The two speeds multiply to 1, so half a second is 0.25 of the two-second clip.
  Advance(0.5);
  EXPECT_NEAR(a->NormalizedTime(), 0.25, 1e-5);
  // Unclamped, this would reach 2.75; a state that does not loop stops at 1.
  Advance(5);
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 1.0f);
  EXPECT_NEAR(ArmAngle(), 90, 1e-2);  // holds the last pose
}

TEST_F(AnimatorTest, ParametersByNameIgnoreUnknownNamesAndKinds) {
  machine->AddParameter("Run", AnimatorParameterType::Bool, 1);
  machine->AddParameter("Type", AnimatorParameterType::Int, 3);
  machine->AddState("Idle");
  Animator* a = MakeAnimator();
  // Read before any frame has run: defaults are available, and the setters below work, as soon as
  // the animator is attached.
  EXPECT_TRUE(a->GetBool("Run"));  // defaults
  EXPECT_EQ(a->GetInteger("Type"), 3);
  a->SetBool("Run", false);
  a->SetInteger("Type", -7);
  a->SetBool("Nope", true);
  a->SetBool("Type", true);  // an int: left alone
  a->SetInteger("Run", 5);   // a bool: left alone
  EXPECT_FALSE(a->GetBool("Run"));
  EXPECT_EQ(a->GetInteger("Type"), -7);
  // Unknown names read as false and 0, and the earlier SetBool did not create the parameter.
  EXPECT_FALSE(a->GetBool("Nope"));
  EXPECT_EQ(a->GetInteger("Nope"), 0);
}

namespace {
// One condition, one parameter value, and whether the transition should be taken. Each mode
// appears with a value that satisfies it and one that does not; for Greater and Less the failing
// value equals the threshold, so both are strict.
struct ConditionCase {
  ConditionMode mode;
  int threshold;
  int value;  // the int parameter's value (bools: 0 or 1)
  bool moves;
};
class ConditionTest : public AnimatorTest, public ::testing::WithParamInterface<ConditionCase> {};
}  // namespace

TEST_P(ConditionTest, TransitionFollowsItsCondition) {
  const ConditionCase c = GetParam();
  // True and False need a bool parameter and ignore the threshold; the other modes compare an int.
  const bool boolMode = c.mode == ConditionMode::True || c.mode == ConditionMode::False;
  int p = machine->AddParameter(
      "P", boolMode ? AnimatorParameterType::Bool : AnimatorParameterType::Int);
  int idle = machine->AddState("Idle");
  int next = machine->AddState("Next");
  machine->AddTransition(idle, next).conditions = {{p, c.mode, c.threshold}};
  Animator* a = MakeAnimator();
  if (boolMode)
    a->SetBool("P", c.value != 0);
  else
    a->SetInteger("P", c.value);
  // Enough frames to enter Idle and then move on, so staying in Idle shows that the condition held
  // the transition back.
  Frames(3);
  EXPECT_EQ(a->IsInState("Next"), c.moves);
}

INSTANTIATE_TEST_SUITE_P(Modes, ConditionTest,
                         ::testing::Values(ConditionCase{ConditionMode::True, 0, 1, true},
                                           ConditionCase{ConditionMode::True, 0, 0, false},
                                           ConditionCase{ConditionMode::False, 0, 0, true},
                                           ConditionCase{ConditionMode::False, 0, 1, false},
                                           ConditionCase{ConditionMode::Equals, 2, 2, true},
                                           ConditionCase{ConditionMode::Equals, 2, 3, false},
                                           ConditionCase{ConditionMode::NotEquals, 2, 3, true},
                                           ConditionCase{ConditionMode::NotEquals, 2, 2, false},
                                           ConditionCase{ConditionMode::Greater, 2, 3, true},
                                           ConditionCase{ConditionMode::Greater, 2, 2, false},
                                           ConditionCase{ConditionMode::Less, 2, 1, true},
                                           ConditionCase{ConditionMode::Less, 2, 2, false}));

TEST_F(AnimatorTest, AllConditionsOfATransitionMustHold) {
  int run = machine->AddParameter("Run", AnimatorParameterType::Bool);
  int type = machine->AddParameter("Type", AnimatorParameterType::Int);
  int idle = machine->AddState("Idle");
  int next = machine->AddState("Next");
  machine->AddTransition(idle, next).conditions = {{run, ConditionMode::True, 0},
                                                   {type, ConditionMode::Equals, 1}};
  Animator* a = MakeAnimator();
  a->SetBool("Run", true);
  // Run holds but Type is still 0, so one condition out of two is not enough.
  Frames(3);
  EXPECT_TRUE(a->IsInState("Idle"));
  a->SetInteger("Type", 1);
  Frames(1);
  EXPECT_TRUE(a->IsInState("Next"));
}

TEST_F(AnimatorTest, ExitTimeWaitsForThatPointOfTheLoop) {
  int stop = machine->AddParameter("Stop", AnimatorParameterType::Bool);
  int wave = machine->AddState("Wave", WaveClip());
  int idle = machine->AddState("Idle");
  // A reference into the machine, filled in before another transition is added.
  auto& t = machine->AddTransition(wave, idle);
  t.hasExitTime = true;
  t.exitTime = 0.5f;
  t.conditions = {{stop, ConditionMode::True, 0}};
  Animator* a = MakeAnimator();
  Frames(1);
  Advance(0.6);  // past 0.5 with the condition still false
  a->SetBool("Stop", true);
  // The point 0.5 recurs in each loop. It was missed at 0.5 because Stop was false, so the next
  // chance is 1.5; the last step reaches 1.51.
  Advance(0.8);  // 1.4: not yet at 1.5
  EXPECT_TRUE(a->IsInState("Wave"));
  Advance(0.11);
  EXPECT_TRUE(a->IsInState("Idle"));
}

TEST_F(AnimatorTest, ExitTimeAloneEndsAStateThatDoesNotLoop) {
  int once = machine->AddState("Once", WaveClip(), 1, /*loop=*/false);
  int idle = machine->AddState("Idle");
  auto& t = machine->AddTransition(once, idle);
  t.hasExitTime = true;
  t.exitTime = 1;
  Animator* a = MakeAnimator();
  Frames(1);
  // Just short of the end at 0.99, then just past it at 1.01. No condition is needed, and the new
  // state starts again from 0.
  Advance(0.99);
  EXPECT_TRUE(a->IsInState("Once"));
  Advance(0.02);
  EXPECT_TRUE(a->IsInState("Idle"));
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, AnyStateTransitionLeavesEveryStateButNotItself) {
  int die = machine->AddParameter("Die", AnimatorParameterType::Bool);
  int idle = machine->AddState("Idle");
  int run = machine->AddState("Run");
  int dead = machine->AddState("Dead", WaveClip());
  (void)idle;
  // The transition has no single source state, so it also matches while Dead itself is running.
  machine->AddTransition(AnimatorTransition::kAnyState, dead).conditions = {
      {die, ConditionMode::True, 0}};
  Animator* a = MakeAnimator();
  // Called before the first frame, so the animator starts in Run and not in the default Idle.
  a->Play("Run");
  Frames(1);
  EXPECT_TRUE(a->IsInState("Run"));
  (void)run;
  a->SetBool("Die", true);
  Frames(1);
  EXPECT_TRUE(a->IsInState("Dead"));
  Advance(0.5);  // the condition still holds; the state is not restarted
  // Had the held condition kept re-entering Dead, the time would have stayed near 0.
  EXPECT_NEAR(a->NormalizedTime(), 0.5, 1e-5);
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndUnknownStateIsIgnored) {
  machine->AddState("Idle");
  machine->AddState("Wave", WaveClip());
  Animator* a = MakeAnimator();
  Frames(1);
  // The state and time change within the call, whereas the bones follow in the next frame.
  a->Play("Wave", 0.5f);
  EXPECT_TRUE(a->IsInState("Wave"));
  EXPECT_EQ(a->GetCurrentStateName(), "Wave");
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 0.5f);
  Frames(1);  // the pose is sampled in the animation phase
  EXPECT_NEAR(ArmAngle(), 45, 1e-2);

  LogCapture log;
  // An unknown name leaves the current state running and logs one warning.
  a->Play("Nope");
  EXPECT_TRUE(a->IsInState("Wave"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(AnimatorTest, SwitchedOffTheMachineHoldsItsPoseAndTime) {
  machine->AddState("Wave", WaveClip());
  Animator* a = MakeAnimator();
  Frames(1);
  Advance(0.25);
  a->SetEnabled(false);
  // Any pose written by the disabled animator would replace the 170 degrees, so this value shows
  // that the bone is left alone.
  arm->SetLocalRotation(Quat::Euler(0, 0, 170));  // physics moves the bone meanwhile
  Advance(0.5);
  EXPECT_NEAR(ArmAngle(), 170, 1e-2);
  EXPECT_NEAR(a->NormalizedTime(), 0.25, 1e-5);
  a->SetEnabled(true);
  // 0.25 before the pause and 0.25 after give 0.5, and the arm is back under the clip at 45
  // degrees.
  Advance(0.25);  // carries on from where it stopped
  EXPECT_NEAR(a->NormalizedTime(), 0.5, 1e-5);
  EXPECT_NEAR(ArmAngle(), 45, 1e-2);
  // Off on an inactive node as well.
  root->SetActive(false);
  Advance(0.25);
  EXPECT_NEAR(a->NormalizedTime(), 0.5, 1e-5);
}

TEST_F(AnimatorTest, CrossFadeBlendsFromThePoseAtTheTransition) {
  int go = machine->AddParameter("Go", AnimatorParameterType::Bool);
  int idle = machine->AddState("Idle");
  auto hold = std::make_shared<AnimationClip>();
  hold->name = "Hold";
  // A single key makes the target pose constant, so any change of angle comes from the blend
  // alone.
  hold->tracks.push_back({"arm", {{0, Quat::Euler(0, 0, 80)}}, {}});
  int raise = machine->AddState("Raise", hold);
  auto& t = machine->AddTransition(idle, raise);
  t.conditions = {{go, ConditionMode::True, 0}};
  t.duration = 0.4f;
  Animator* a = MakeAnimator();
  Frames(1);
  a->SetBool("Go", true);
  Frames(1);  // the transition starts from 0 degrees
  // Half of the 0.4 fade has passed, so the arm is halfway from 0 to 80 degrees. After another 0.3
  // the fade is over.
  Advance(0.2);
  EXPECT_NEAR(ArmAngle(), 40, 0.5);
  Advance(0.3);
  EXPECT_NEAR(ArmAngle(), 80, 1e-2);
}

TEST_F(AnimatorTest, InstantiatedCopyFindsItsControllerAndAnimatesItsOwnBones) {
  machine->AddState("Wave", WaveClip());
  MakeAnimator();
  // Copied before the first frame, so the copy has to find the controller by name and its own
  // bones by itself.
  SceneNode* copy = world.Instantiate(*root);
  Frames(1);
  Advance(0.5);
  auto* ca = copy->GetComponent<Animator>();
  ASSERT_NE(ca, nullptr);
  EXPECT_TRUE(ca->IsInState("Wave"));
  EXPECT_NEAR(copy->Find("hip/arm")->LocalRotation().AngleZ(), 45, 1e-2);
  // Moving the copy's bones leaves the original's alone.
  copy->GetComponent<Animator>()->Play("Wave", 0.9f);
  Frames(1);
  // 0.9 of 90 degrees is 81: the frame after Play samples the given time before moving on. The
  // original has meanwhile advanced by one frame, from 45 to 45.9.
  EXPECT_NEAR(copy->Find("hip/arm")->LocalRotation().AngleZ(), 81, 1e-2);
  EXPECT_NEAR(ArmAngle(), 45.9, 1e-1);
}

TEST_F(AnimatorTest, MissingControllerIsReportedOnceAndHarmless) {
  LogCapture log;
  auto* a = root->AddComponent<Animator>();
  a->controller = "Nowhere";
  Frames(3);
  // Without a controller these calls do nothing, and they add no second error to the one logged
  // during the three frames.
  a->SetBool("X", true);
  a->Play("Idle");
  EXPECT_EQ(a->GetCurrentStateName(), "");
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("Animator on Character: no animator controller named \"Nowhere\""));
}

TEST_F(AnimatorTest, ClipBoneThatIsNotThereIsSkippedWithAWarning) {
  auto clip = WaveClip();
  clip->tracks.push_back({"tail", {{0, Quat::Euler(0, 0, 10)}}, {}});
  machine->AddState("Wave", clip);
  LogCapture log;
  Animator* a = MakeAnimator();
  Advance(0.5);
  EXPECT_TRUE(log.Contains("clip Wave animates a bone \"tail\" that is not there"));
  EXPECT_TRUE(a->IsInState("Wave"));
  // The missing bone costs only its own track. Half a second less the entering frame leaves the
  // arm a little under 45 degrees, hence the lower bound of 40.
  EXPECT_GT(ArmAngle(), 40);
}

TEST_F(AnimatorTest, BadTimesNeitherFreezeTheStateNorPoseBonesAsNaN) {
  machine->AddState("Wave", WaveClip());
  auto flat = WaveClip();
  flat->length = 0;  // made in code: the loader would refuse it
  machine->AddState("Flat", flat);
  Animator* a = MakeAnimator();
  Frames(1);
  // A NaN start time would spread into each later time and pose; it is taken as 0, and the clock
  // runs on from there.
  a->Play("Wave", std::numeric_limits<float>::quiet_NaN());
  Frames(1);  // entered from 0
  Advance(0.25);
  EXPECT_NEAR(a->NormalizedTime(), 0.25, 1e-5);
  EXPECT_NEAR(ArmAngle(), 22.5, 1e-2);
  // Combines an infinite start time with a clip of zero length, where dividing by the length would
  // give no usable number.
  a->Play("Flat", std::numeric_limits<float>::infinity());
  Advance(0.25);
  EXPECT_TRUE(std::isfinite(a->NormalizedTime()));
  EXPECT_TRUE(std::isfinite(arm->LocalRotation().w));
  EXPECT_TRUE(std::isfinite(hip->LocalPosition().y));
}
