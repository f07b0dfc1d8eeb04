// What stops when a node goes inactive or an object goes away: tweens of a
// deactivated subtree, callbacks whose owner is gone, member routines whose
// object is gone.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/NodeTweens.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {
class Counter : public Behaviour {
  BX_BEHAVIOUR(Counter)
 public:
  int count = 0;
  float value = 0;

  // A member routine: it uses `this` after its wait.
  Routine IECountLater(float seconds) {
    co_await WaitForSeconds(seconds);
    ++count;
  }
};
BX_REGISTER(Counter, Behaviour);

// A plain object with an identity, as a tween target outside any world.
struct Thing : Object {
  float value = 0;
};

class LifetimeTest : public testsupport::WorldTest {};
}  // namespace

// A pooled node goes back inactive: whatever tweened it or its children
// (nodes and components) must stop, or it jumps when it is reused.
TEST_F(LifetimeTest, DeactivatingANodeKillsTheTweensOfItsSubtree) {
  SceneNode* parent = Node("soul");
  SceneNode* child = Node("label", parent);
  auto* counter = child->AddComponent<Counter>();
  SceneNode* other = Node("other");
  NodeTweens::MoveTo(parent, {10, 0, 0}, 1.0f);
  NodeTweens::LocalMoveTo(child, {0, 5, 0}, 1.0f);
  world.Tweens().To(
      counter, [counter] { return counter->value; }, [counter](float v) { counter->value = v; },
      1.0f, 1.0f);
  NodeTweens::MoveTo(other, {4, 0, 0}, 1.0f);
  Advance(0.5);
  Vec3 parentAt = parent->Position(), childAt = child->LocalPosition();
  float valueAt = counter->value;

  parent->SetActive(false);
  EXPECT_FALSE(world.Tweens().IsTweening(parent));
  EXPECT_FALSE(world.Tweens().IsTweening(child));
  EXPECT_FALSE(world.Tweens().IsTweening(counter));
  parent->SetActive(true);  // reused from the pool
  Advance(1.0);
  EXPECT_EQ(parent->Position(), parentAt);
  EXPECT_EQ(child->LocalPosition(), childAt);
  EXPECT_EQ(counter->value, valueAt);
  EXPECT_NEAR(other->Position().x, 4, 1e-5);  // not in the subtree
}

TEST_F(LifetimeTest, ATweenMarkedToSurviveDeactivationKeepsPlaying) {
  SceneNode* parent = Node("label");
  SceneNode* child = Node("text", parent);
  NodeTweens::ScaleTo(child, 2.0f, 1.0f).SurviveDeactivation();
  NodeTweens::MoveTo(child, {3, 0, 0}, 1.0f);
  parent->SetActive(false);
  Advance(1.1);
  EXPECT_NEAR(child->LocalScale().x, 2, 1e-5);
  EXPECT_EQ(child->Position(), Vec3{});
  // Destroying the target ends even a survivor.
  auto h = NodeTweens::ScaleTo(child, 1.0f, 1.0f).SurviveDeactivation();
  world.Destroy(child);
  Frames(1);
  EXPECT_FALSE(h.IsActive());
  // A tween made for an inactive node is not killed by deactivating another.
  SceneNode* idle = Node("idle");
  idle->SetActive(false);
  auto onIdle = NodeTweens::ScaleTo(idle, 3.0f, 1.0f);
  Node("elsewhere")->SetActive(false);
  EXPECT_TRUE(onIdle.IsActive());
}

// Tweens keyed by an object's checked id: the object going away drops them
// without running their setter, even when no one killed them.
TEST_F(LifetimeTest, ATweenWhoseTargetObjectIsGoneNeverRunsItsSetter) {
  TweenManager tweens;
  auto* thing = new Thing();
  int sets = 0;
  tweens.FromTo(
      thing, [thing, &sets](float v) { thing->value = v, ++sets; }, 0.0f, 1.0f, 1.0f);
  tweens.Update(0.1f);
  EXPECT_EQ(sets, 1);
  delete thing;
  tweens.Update(0.1f);
  EXPECT_EQ(sets, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(LifetimeTest, TweenCallbacksOfAGoneOwnerAreSkippedAndDropped) {
  SceneNode* holder = Node("holder");
  auto* owner = holder->AddComponent<Counter>();
  float value = 0;
  auto alive = std::make_shared<int>(0);
  std::weak_ptr<int> captured = alive;
  auto h = world.Tweens()
               .To(
                   &value, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
               .OnUpdate([owner, alive] { ++owner->count; }, owner)
               .OnComplete([owner] { owner->count += 100; }, owner);
  auto seq = world.Tweens().Sequence(&value).AppendInterval(0.5f).AppendCallback(
      [owner] { owner->count += 1000; }, owner);
  alive.reset();
  Advance(0.2);
  EXPECT_GT(owner->count, 0);
  world.Destroy(holder);
  Advance(1.0);  // the tween plays on to its end; its callbacks do not run
  EXPECT_FLOAT_EQ(value, 1);
  EXPECT_FALSE(h.IsActive());
  EXPECT_FALSE(seq.IsActive());
  EXPECT_TRUE(captured.expired());  // dropped, not kept
  // A callback with no owner still runs.
  bool ran = false;
  world.Tweens()
      .To(
          &value, [&] { return value; }, [&](float v) { value = v; }, 0.0f, 0.1f)
      .OnComplete([&] { ran = true; }, nullptr);
  Advance(0.2);
  EXPECT_TRUE(ran);
}

// Starting B's member routine on A: the routine uses B's `this`, so it is
// bound to B, and B's end ends it.
TEST_F(LifetimeTest, AMemberRoutineStartedOnAnotherBehaviourBelongsToItsObject) {
  auto* a = Node("a")->AddComponent<Counter>();
  SceneNode* bNode = Node("b");
  auto* b = bNode->AddComponent<Counter>();
  RoutineHandle r = a->StartRoutine(b->IECountLater(0.5f));
  EXPECT_TRUE(r.IsRunning());
  EXPECT_EQ(world.Routines().CountOwnedBy(b->Id()), 1u);
  EXPECT_EQ(world.Routines().CountOwnedBy(a->Id()), 0u);
  world.Destroy(bNode);
  Frames(1);
  EXPECT_FALSE(r.IsRunning());
  Advance(1.0);  // no use of the freed b

  // Deactivating A does not stop B's routine; deactivating B does.
  SceneNode* cNode = Node("c");
  auto* c = cNode->AddComponent<Counter>();
  r = a->StartRoutine(c->IECountLater(0.5f));
  a->Node()->SetActive(false);
  Advance(0.6);
  EXPECT_EQ(c->count, 1);
  r = a->StartRoutine(c->IECountLater(0.5f));  // a is inactive; c is not
  EXPECT_TRUE(r.IsRunning());
  cNode->SetActive(false);
  EXPECT_FALSE(r.IsRunning());
}
