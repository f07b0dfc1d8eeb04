// Routines that wait on an animator's states and events, and a commander
// that hears its own animation events beside its own base class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "engine/anim/AnimationAwait.h"
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/StateTimeEvent.h"
#include "engine/scene/NodeTweens.h"

using namespace engine;
using animtest::AnimatorTest;
using animtest::WaveClip;

namespace {
// The game's kind of base, with fields of its own.
class Soul : public Behaviour {
  BX_BEHAVIOUR(Soul)
 public:
  int power = 3;
  int hp = 5;
};
BX_REGISTER(Soul, Behaviour, BX_FIELD(power), BX_FIELD(hp));

// A commander: a soul that also hears its rig's animation events.
class Commander : public Soul, public AnimationEventReceiver {
  BX_BEHAVIOUR(Commander)
 public:
  std::vector<std::string> log;
  void OnAnimationEvent(Animator&, std::string_view name) override {
    log.push_back("heard " + std::string(name));
  }

  // The duel, written as one routine: run to the enemy, swing, wait for the
  // hit, then look at both sides. No polling and no handle re-checks
  // between the steps: each wait ends only if what it waits on is there.
  Routine IEDuel(Ref<Soul> enemy) {
    if (!enemy) co_return;
    TweenHandle run = NodeTweens::MoveTo(Node(), enemy->Node()->Position() - Vec3{1, 0, 0}, 0.5f);
    co_await WaitForTween(run);
    log.push_back("arrived");
    Animator* animator = Node()->GetComponentInChildren<Animator>();
    animator->Play("Attack");
    if (!co_await WaitForAnimationEvent(animator, "hit")) co_return;
    if (!enemy) co_return;  // the enemy may have gone during the swing
    enemy->hp -= power;
    log.push_back(enemy->hp <= 0 ? "enemy down" : "enemy stands");
    if (hp <= 0) log.push_back("me down");
    co_await WaitForAnimationState(animator, "Idle");
    log.push_back("idle");
  }
};
BX_REGISTER(Commander, Soul);

class AnimationAwaitTest : public AnimatorTest {
 protected:
  int idle = 0, attack = 0;
  void SetUp() override {
    AnimatorTest::SetUp();
    idle = machine->AddState("Idle", WaveClip());
    attack = machine->AddState("Attack", WaveClip(), 1, false);
    auto* ev = new StateTimeEvent();
    ev->percent = 0.5f;
    ev->eventName = "hit";
    machine->states[attack].behaviours.emplace_back(ev);
    AnimatorTransition& back = machine->AddTransition(attack, idle);
    back.hasExitTime = true;
    back.exitTime = 1;
  }
};
}  // namespace

TEST_F(AnimationAwaitTest, ADuelRunsToItsTargetWaitsForTheHitAndChecksBothSides) {
  auto* commander = root->AddComponent<Commander>();
  Animator* animator = MakeAnimator(hip);
  SceneNode* enemyNode = Node("enemy");
  enemyNode->SetPosition({5, 0, 0});
  auto* enemy = enemyNode->AddComponent<Soul>();
  Frames(1);
  commander->StartRoutine(commander->IEDuel(enemy));
  Advance(0.5);
  EXPECT_EQ(commander->log, std::vector<std::string>{"arrived"});
  EXPECT_TRUE(animator->IsInState("Attack"));
  Advance(0.6);  // past the hit at half the swing
  EXPECT_EQ(commander->log, (std::vector<std::string>{"arrived", "heard hit", "enemy stands"}));
  EXPECT_EQ(enemy->hp, 2);
  Advance(0.6);
  EXPECT_EQ(commander->log.back(), "idle");
}

TEST_F(AnimationAwaitTest, TheDuelEndsQuietlyWhenTheEnemyGoesDuringTheSwing) {
  auto* commander = root->AddComponent<Commander>();
  MakeAnimator(hip);
  SceneNode* enemyNode = Node("enemy");
  auto* enemy = enemyNode->AddComponent<Soul>();
  Frames(1);
  commander->StartRoutine(commander->IEDuel(enemy));
  Advance(0.6);
  world.Destroy(enemyNode);
  Advance(1.0);
  EXPECT_EQ(commander->log, (std::vector<std::string>{"arrived", "heard hit"}));
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(AnimationAwaitTest, WaitsEndFalseWhenTheAnimatorGoes) {
  SceneNode* rig = Node("rig");
  auto* a = rig->AddComponent<Animator>();
  a->controller = machine->name;
  machine->SortTransitions();
  world.System<AnimationSystem>().AddController(machine);
  auto* host = Node("host")->AddComponent<Soul>();
  std::vector<int> results;
  auto wait = [](Animator* animator, std::vector<int>* out) -> Routine {
    bool got = co_await WaitForAnimationEvent(animator, "hit");
    out->push_back(got);
  };
  auto waitState = [](Animator* animator, std::vector<int>* out) -> Routine {
    bool got = co_await WaitForAnimationState(animator, "Attack");
    out->push_back(got ? 10 : 20);
  };
  Frames(1);
  host->StartRoutine(waitState(a, &results));
  host->StartRoutine(waitState(a, &results));
  a->Play("Attack");
  Frames(2);
  EXPECT_EQ(results, (std::vector<int>{10, 10}));
  host->StartRoutine(waitState(a, &results));  // already there: at once
  EXPECT_EQ(results, (std::vector<int>{10, 10, 10}));
  results.clear();
  host->StartRoutine(wait(a, &results));
  world.Destroy(rig);
  Frames(2);
  EXPECT_EQ(results, std::vector<int>{0});
  host->StartRoutine(wait(nullptr, &results));
  EXPECT_EQ(results, (std::vector<int>{0, 0}));
}
