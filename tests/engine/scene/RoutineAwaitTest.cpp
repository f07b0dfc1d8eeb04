// Routines that wait on events instead of polling: a child routine, any
// routine, a tween's end, a signal.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/NodeTweens.h"
#include "engine/scene/Signal.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {
// The routines report through `log` in the order they run, so a test can compare the whole
// sequence and catch a step that is early, missing or repeated.
class Actor : public Behaviour {
  BX_BEHAVIOUR(Actor)
 public:
  std::vector<std::string> log;
  Signal<int> damaged;
  Signal<> arrived;

  // `name` is taken by value so that the coroutine frame owns its copy; a reference to the
  // caller's temporary would dangle by the time ".end" is logged.
  Routine IEStep(std::string name, float seconds) {
    log.push_back(name + ".start");
    co_await WaitForSeconds(seconds);
    log.push_back(name + ".end");
  }
  Routine IEParent() {
    log.push_back("parent.start");
    // The child runs to its first wait inside this await, so "child.start" is logged before the
    // outer StartRoutine returns.
    co_await RunChild(IEStep("child", 0.5f));
    // Time is logged in rounded hundredths, which hides float error: 0.4999 s gives 49.99 + 0.5,
    // cut to 50.
    log.push_back("parent.after@" +
                  std::to_string(static_cast<int>(World::Current()->Time() * 100 + 0.5)));
  }
  Routine IEInstantChild() {
    co_await RunChild(IEQuick());
    log.push_back("after quick");
  }
  Routine IEQuick() {
    log.push_back("quick");
    co_return;
  }
  Routine IEMoveThenMark(Vec3 to) {
    TweenHandle move = NodeTweens::MoveTo(Node(), to, 0.5f);
    co_await WaitForTween(move);
    log.push_back("moved");
  }
  Routine IETakeHits() {
    for (int i = 0; i < 2; ++i) {
      // Each pass asks for a new Next(), so one Emit satisfies one pass and two hits need two
      // Emits.
      std::optional<int> d = co_await damaged.Next();
      log.push_back(d ? "hit " + std::to_string(*d) : "no signal");
    }
  }
  Routine IEStepThenArrive() {
    co_await WaitForFixedUpdate();
    arrived.Emit();
  }
  Routine IEAwaitArrival() {
    bool came = co_await arrived.Next();
    log.push_back(came ? "arrived" : "no arrival");
  }
  Routine IEAwaitOther(Actor* other) {
    // The awaiter is a local in this routine's frame and can outlive `other`, so nothing after the
    // wait may touch `other`.
    Signal<int>::Awaiter next = other->damaged.Next();
    std::optional<int> d = co_await next;
    log.push_back(d ? "other hit" : "other gone");
  }
};
BX_REGISTER(Actor, Behaviour);

// Writes "update" into another log on each Update.
class UpdateMark : public Behaviour {
  BX_BEHAVIOUR(UpdateMark)
 public:
  // Borrowed, so the vector must outlive this behaviour's updates; while null, Update does
  // nothing.
  std::vector<std::string>* log = nullptr;
  void Update() override {
    if (log) log->push_back("update");
  }
};
BX_REGISTER(UpdateMark, Behaviour);

class RoutineAwaitTest : public testsupport::WorldTest {
 protected:
  Actor* actor = nullptr;
  void SetUp() override { actor = Node("actor")->AddComponent<Actor>(); }
};
}  // namespace

TEST_F(RoutineAwaitTest, AParentResumesWhenItsChildEnds) {
  actor->StartRoutine(actor->IEParent());
  // Checked before any frame has run. The extra parentheses keep the commas in the braces from
  // splitting the macro's arguments.
  EXPECT_EQ(actor->log, (std::vector<std::string>{"parent.start", "child.start"}));
  // The child counts as a routine of its own, under the same owner as its parent.
  EXPECT_EQ(world.Routines().CountOwnedBy(actor->Id()), 2u);
  Advance(0.5);
  // The same frame: the child's end reaches the parent at the next resume point.
  EXPECT_EQ(actor->log, (std::vector<std::string>{"parent.start", "child.start", "child.end",
                                                  "parent.after@50"}));
  EXPECT_EQ(world.Routines().RunningCount(), 0u);

  actor->log.clear();
  actor->StartRoutine(actor->IEInstantChild());
  EXPECT_EQ(actor->log, (std::vector<std::string>{"quick", "after quick"}));
}

TEST_F(RoutineAwaitTest, StoppingTheParentOrItsOwnerStopsTheChild) {
  RoutineHandle parent = actor->StartRoutine(actor->IEParent());
  actor->StopRoutine(parent);
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
  actor->StartRoutine(actor->IEParent());
  actor->Node()->SetActive(false);
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
  actor->Node()->SetActive(true);
  Advance(1.0);
  // Two starts and no "child.end": reactivating the node does not bring back routines that were
  // dropped.
  EXPECT_EQ(actor->log, (std::vector<std::string>{"parent.start", "child.start", "parent.start",
                                                  "child.start"}));
}

TEST_F(RoutineAwaitTest, WaitForRoutineEndsWhenTheOtherIsStopped) {
  auto* other = Node("other")->AddComponent<Actor>();
  // Ten seconds is far beyond the time advanced here, so only StopRoutine can end it.
  RoutineHandle long_ = other->StartRoutine(other->IEStep("long", 10));
  bool done = false;
  // The handle and flag are parameters because those are copied into the coroutine frame, while
  // captures would stay in the lambda object.
  auto waiter = [](RoutineHandle h, bool* flag) -> Routine {
    co_await WaitForRoutine(h);
    *flag = true;
  };
  actor->StartRoutine(waiter(long_, &done));
  Advance(0.5);
  EXPECT_FALSE(done);
  other->StopRoutine(long_);
  Frames(1);
  EXPECT_TRUE(done);
}

TEST_F(RoutineAwaitTest, WaitForTweenResumesAtItsEndOrWhenItIsKilled) {
  actor->StartRoutine(actor->IEMoveThenMark({2, 0, 0}));
  // 0.49 and then 0.02 put the checks on either side of the tween's 0.5 s end.
  Advance(0.49);
  EXPECT_TRUE(actor->log.empty());
  Advance(0.02);
  EXPECT_EQ(actor->log, std::vector<std::string>{"moved"});
  EXPECT_EQ(actor->Node()->Position(), (Vec3{2, 0, 0}));

  actor->log.clear();
  actor->StartRoutine(actor->IEMoveThenMark({4, 0, 0}));
  NodeTweens::Kill(actor->Node());
  Frames(1);
  // "moved" only means that the tween is over; after a kill the node need not have reached its
  // target.
  EXPECT_EQ(actor->log, std::vector<std::string>{"moved"});
}

TEST_F(RoutineAwaitTest, ASignalWakesItsWaitersWithTheValueAndSkipsGoneListeners) {
  actor->StartRoutine(actor->IETakeHits());
  SceneNode* listenerNode = Node("listener");
  auto* listener = listenerNode->AddComponent<Actor>();
  int heard = 0;
  // The lambda holds a raw `listener`, so it is connected with that object as owner, which ties
  // the connection to the object's life.
  actor->damaged.Connect([listener, &heard](int d) { heard += d, listener->log.push_back("l"); },
                         listener);
  SignalToken plain = actor->damaged.Connect([&heard](int) { heard += 100; });
  actor->damaged.Emit(3);
  // Listeners run inside Emit: 3 from the owned one plus 100 from the plain one. The waiting
  // routine's log is checked a frame later.
  EXPECT_EQ(heard, 103);
  Frames(1);
  EXPECT_EQ(actor->log, std::vector<std::string>{"hit 3"});
  world.Destroy(listenerNode);
  Frames(1);
  actor->damaged.Disconnect(plain);
  EXPECT_EQ(actor->damaged.ListenerCount(), 0u);
  actor->damaged.Emit(5);  // the gone listener must not run
  EXPECT_EQ(heard, 103);
  Frames(1);
  EXPECT_EQ(actor->log, (std::vector<std::string>{"hit 3", "hit 5"}));

  // A pooled object's next life drops every listener, owned or not.
  actor->damaged.Connect([&heard](int) { heard += 1000; });
  // This owner is still alive, so only DisconnectAll can drop the connection; a leftover listener
  // would push `heard` past 103.
  actor->damaged.Connect([&heard](int) { heard += 1000; }, actor);
  actor->damaged.DisconnectAll();
  EXPECT_EQ(actor->damaged.ListenerCount(), 0u);
  actor->damaged.Emit(7);
  EXPECT_EQ(heard, 103);
}

TEST_F(RoutineAwaitTest, AWaitOnASignalThatGoesAwayEndsEmpty) {
  SceneNode* otherNode = Node("other");
  auto* other = otherNode->AddComponent<Actor>();
  // The waiting routine is a member of `actor`, so destroying `other` does not stop it; its wait
  // ends with an empty optional instead.
  actor->StartRoutine(actor->IEAwaitOther(other));
  world.Destroy(otherNode);
  Frames(2);
  EXPECT_EQ(actor->log, std::vector<std::string>{"other gone"});
  // And a waiter that is stopped unlinks itself from a live signal.
  auto* third = Node("third")->AddComponent<Actor>();
  RoutineHandle r = actor->StartRoutine(actor->IEAwaitOther(third));
  actor->StopRoutine(r);
  // The stopped routine's awaiter is gone, so a link left in the signal would make this Emit reach
  // a dead waiter.
  third->damaged.Emit(1);
  Frames(1);
  EXPECT_EQ(actor->log, std::vector<std::string>{"other gone"});
}

TEST_F(RoutineAwaitTest, AnEventRaisedInAPhysicsStepWakesItsWaitersInThatStep) {
  Node("mark")->AddComponent<UpdateMark>()->log = &actor->log;
  // Both routines reach their first wait inside StartRoutine, so the waiter is already listening
  // when the step emits.
  actor->StartRoutine(actor->IEAwaitArrival());
  actor->StartRoutine(actor->IEStepThenArrive());
  world.Tick(World::kFixedDeltaTime);  // exactly one step
  // "arrived" ahead of "update" shows that the waiter resumed before this tick's Update, not at a
  // later resume point.
  EXPECT_EQ(actor->log, (std::vector<std::string>{"arrived", "update"}));
}
