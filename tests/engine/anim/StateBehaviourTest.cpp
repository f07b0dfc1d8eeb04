/*
 * Each test attaches behaviours to the states of a machine, runs an animator on the model node for
 * some frames or seconds, and checks which hooks ran, in what order and at what times. The
 * behaviours put on a state are prototypes. The animator runs its own copies, so a test reads
 * results through GetBehaviour, through the owner on the root, or through the shared g_calls log
 * that SetUp empties. States and behaviours are added before MakeAnimator, and the first frame
 * after it enters the starting state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/StateTimeEvent.h"
#include "engine/base/Log.h"

using namespace engine;
using animtest::AnimatorTest;
using animtest::WaveClip;

namespace {
// Global because the hooks run on the animator's copies, while a test needs one list with the
// calls of several behaviours in order. Entries read "tag.hook", for example "idle.enter".
std::vector<std::string> g_calls;

// The game's kind of owner: a behaviour on the parent of the animator's node.
class Owner : public Behaviour {
  BX_BEHAVIOUR(Owner)
 public:
  int hits = 0;
};
BX_REGISTER(Owner, Behaviour);

// Records its hooks and lands one hit per loop at `percent`.
class HitProbe : public StateMachineBehaviour {
  BX_BEHAVIOUR(HitProbe)
 public:
  float percent = 0.5f;
  std::string tag = "hit";
  std::vector<float> seen;
  bool hitThisLoop = false;
  bool logUpdates = false;
  // Fraction of the loop at the previous update. A smaller value now means that the time has
  // passed a whole number.
  float lastFraction = 0;

  // Clears the per-loop state so that a state entered again can land a hit in its first loop. The
  // seen list is kept, so it grows across entries.
  void OnStateEnter(Animator&) override {
    g_calls.push_back(tag + ".enter");
    hitThisLoop = false;
    lastFraction = 0;
  }
  void OnStateUpdate(Animator& animator, float t) override {
    seen.push_back(t);
    if (logUpdates) g_calls.push_back(tag + ".update");
    // The cast drops the whole loops: 3.2 becomes about 0.2.
    float f = t - static_cast<float>(static_cast<int>(t));
    // This has to come before the percent test, so that a frame that begins a loop at or past
    // percent can still land that loop's hit.
    if (f < lastFraction) hitThisLoop = false;  // a new loop began
    lastFraction = f;
    if (!hitThisLoop && f >= percent) {
      hitThisLoop = true;
      if (auto* owner = animator.Node()->GetComponentInParent<Owner>()) ++owner->hits;
    }
  }
  void OnStateExit(Animator&) override { g_calls.push_back(tag + ".exit"); }
};
// Just the settings are listed. The seen list, hitThisLoop and lastFraction belong to a running
// copy.
BX_REGISTER(HitProbe, StateMachineBehaviour, BX_FIELD(percent), BX_FIELD(tag),
            BX_FIELD(logUpdates));

// Plays another state as soon as it is entered.
class Bouncer : public StateMachineBehaviour {
  BX_BEHAVIOUR(Bouncer)
 public:
  std::string target;
  // The call comes from inside the animator's own enter step, so the change of state is requested
  // while another one is still under way.
  void OnStateEnter(Animator& animator) override { animator.Play(target); }
};
BX_REGISTER(Bouncer, StateMachineBehaviour, BX_FIELD(target));

class StateBehaviourTest : public AnimatorTest {
 protected:
  SceneNode* model = nullptr;
  Owner* owner = nullptr;
  void SetUp() override {
    AnimatorTest::SetUp();
    g_calls.clear();
    // The owner sits on root and the animator on model, one level below, so a hit is counted only
    // if the lookup climbs to the parent.
    owner = root->AddComponent<Owner>();
    model = Node("model", root);
    hip->SetParent(model, false);
  }
  // Returns the prototype, which the state's list holds from here on. Its seen list stays empty
  // during play, so use the pointer for settings and not for results.
  HitProbe* AddProbe(int state, float percent, std::string tag, bool logUpdates = false) {
    auto* p = new HitProbe();
    p->logUpdates = logUpdates;
    p->percent = percent;
    p->tag = std::move(tag);
    machine->states[state].behaviours.emplace_back(p);
    return p;
  }
};
}  // namespace

TEST_F(StateBehaviourTest, UpdateSeesNormalisedTimeWrapEachLoop) {
  int attack = machine->AddState("Attack", WaveClip(0.5f));
  AddProbe(attack, 0.6f, "hit");
  Animator* a = MakeAnimator(model);
  // This frame just enters the state. The time starts from zero in the Advance below, which is why
  // the end value can be compared with 3.2.
  Frames(1);
  Advance(1.6);  // 3.2 loops of the 0.5 s clip
  auto* probe = a->GetBehaviour<HitProbe>();
  ASSERT_NE(probe, nullptr);
  int wraps = 0;
  for (std::size_t i = 1; i < probe->seen.size(); ++i) {
    EXPECT_GT(probe->seen[i], probe->seen[i - 1]);  // the value itself keeps rising
    if (std::fmod(probe->seen[i], 1.0f) < std::fmod(probe->seen[i - 1], 1.0f)) ++wraps;
  }
  // The value passes 1, 2 and 3. Hits land near 0.6, 1.6 and 2.6, and the fourth loop ends at 0.2,
  // before its hit.
  EXPECT_EQ(wraps, 3);
  EXPECT_NEAR(probe->seen.back(), 3.2, 1e-4);
  EXPECT_EQ(owner->hits, 3);  // found on the parent node, once per loop
}

TEST_F(StateBehaviourTest, HooksRunInOrderAroundTransitionsAndPlay) {
  int go = machine->AddParameter("Go", AnimatorParameterType::Bool);
  int idle = machine->AddState("Idle");
  int attack = machine->AddState("Attack", WaveClip());
  // A loop fraction stays below 1, so a percent of 2 is never reached and these probes do nothing
  // but log.
  AddProbe(idle, 2, "idle", true);
  AddProbe(attack, 2, "attack", true);
  machine->AddTransition(idle, attack).conditions = {{go, ConditionMode::True, 0}};
  Animator* a = MakeAnimator(model);
  Frames(1);
  // No "idle.update" yet: the frame that enters a state does not update it.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"idle.enter"}));
  a->SetBool("Go", true);
  Frames(1);  // the state's own update comes before its transitions
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"idle.enter", "idle.update", "idle.exit", "attack.enter"}));
  g_calls.clear();
  a->Play("Idle");  // exit now, enter in the animation phase
  EXPECT_EQ(g_calls, (std::vector<std::string>{"attack.exit"}));
  // With Go still true, Idle would leave again right after its first update, and the list below
  // would gain an exit and an enter.
  a->SetBool("Go", false);
  Frames(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"attack.exit", "idle.enter", "idle.update"}));
}

TEST_F(StateBehaviourTest, EachAnimatorPlaysItsOwnCopyOfTheBehaviours) {
  int attack = machine->AddState("Attack", WaveClip());
  HitProbe* proto = AddProbe(attack, 0.25f, "proto");
  Animator* a = MakeAnimator(model);
  // Copied before the first frame, so both animators start together and reach 0.25 within the same
  // half second.
  SceneNode* other = world.Instantiate(*root);
  Frames(1);
  Advance(0.5);
  auto* mine = a->GetBehaviour<HitProbe>();
  auto* theirs = other->Find("model")->GetComponent<Animator>()->GetBehaviour<HitProbe>();
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  EXPECT_NE(mine, theirs);
  EXPECT_NE(mine, proto);
  EXPECT_FLOAT_EQ(mine->percent, 0.25f);  // fields copied from the prototype
  EXPECT_EQ(mine->tag, "proto");
  EXPECT_EQ(owner->hits, 1);
  // One hit on each owner, not two on one: each copy's lookup stays within its own tree.
  EXPECT_EQ(other->GetComponent<Owner>()->hits, 1);
  EXPECT_TRUE(proto->seen.empty());
}

TEST_F(StateBehaviourTest, PlayFromAnEnterHookSettlesWithoutLooping) {
  machine->AddState("Idle");
  int start = machine->AddState("Start");
  int ping = machine->AddState("Ping");
  auto* toPing = new Bouncer();
  toPing->target = "Ping";
  machine->states[start].behaviours.emplace_back(toPing);
  auto* toStart = new Bouncer();
  toStart->target = "Start";
  machine->states[ping].behaviours.emplace_back(toStart);
  Animator* a = MakeAnimator(model);
  Frames(1);
  a->Play("Start");
  LogCapture log;
  Frames(3);  // Start and Ping bounce; each frame stops after a few rounds
  // Either state will do, since where the bouncing stops depends on how many rounds a frame
  // allows.
  EXPECT_TRUE(a->IsInState("Start") || a->IsInState("Ping"));
  // One error for all three frames, so the message is not repeated while the bouncing goes on.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

namespace {
class Listener : public Behaviour, public AnimationEventReceiver {
  BX_BEHAVIOUR(Listener)
 public:
  std::vector<std::string> events;
  std::vector<float> times;
  void OnAnimationEvent(Animator& animator, std::string_view name) override {
    events.emplace_back(name);
    // Read inside the callback, so it is the animator's time at the moment of firing.
    times.push_back(animator.NormalizedTime());
  }
};
BX_REGISTER(Listener, Behaviour);
}  // namespace

TEST_F(StateBehaviourTest, TimeEventFiresOncePerLoopToTheReceiverAbove) {
  int attack = machine->AddState("Attack", WaveClip());
  auto* ev = new StateTimeEvent();
  ev->percent = 0.7f;
  ev->eventName = "Hit";
  machine->states[attack].behaviours.emplace_back(ev);
  auto* listener = root->AddComponent<Listener>();
  Animator* a = MakeAnimator(model);
  Frames(1);
  Advance(3.5);
  auto* mine = a->GetBehaviour<StateTimeEvent>();
  // Events come near 0.7, 1.7 and 2.7. The run ends at 3.5, short of 3.7, though the third loop
  // boundary has been passed.
  EXPECT_EQ(mine->FireCount(), 3);
  EXPECT_EQ(mine->LoopsSeen(), 3);
  ASSERT_EQ(listener->events, (std::vector<std::string>{"Hit", "Hit", "Hit"}));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(listener->times[i], i + 0.7, 0.011);
  a->Play("Attack", 0.9f);  // a restart begins a new loop count
  Frames(1);
  Advance(0.2);
  // The restart at 0.9 is already past 0.7 and fires once. The time then runs to about 1.1, short
  // of the next event at 1.7. The count goes on from 3 because the same copy is entered again and
  // keeps its total.
  EXPECT_EQ(mine->FireCount(), 4);
}
