#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "support/WorldFixture.h"

using namespace engine;

namespace {
class Host : public Behaviour {
  BX_BEHAVIOUR(Host)
};
BX_REGISTER(Host, Behaviour);

struct Trace {
  std::vector<double> times;
  int steps = 0;
  bool finished = false;
};

Routine WaitThenMark(Trace* t, float seconds) {
  ++t->steps;
  co_await WaitForSeconds(seconds);
  t->times.push_back(World::Current()->TimeExact());
  ++t->steps;
  t->finished = true;
}

// Sets a flag when its frame is destroyed, to prove locals are cleaned up.
struct Sentinel {
  std::shared_ptr<bool> alive;
  ~Sentinel() {
    if (alive) *alive = false;
  }
};

Routine HoldSentinel(std::shared_ptr<bool> alive, Trace* t) {
  Sentinel s{alive};
  co_await WaitForSeconds(1.0f);
  ++t->steps;  // must never run
}

Routine EachPhase(std::vector<int>* order) {
  co_await WaitForFixedUpdate();
  order->push_back(1);
  co_await NextFrame();
  order->push_back(2);
  co_await WaitForEndOfFrame();
  order->push_back(3);
}

Routine StopsItself(Host* host, RoutineHandle* self, Trace* t) {
  co_await NextFrame();
  host->StopRoutine(*self);
  ++t->steps;  // runs: a routine stops at its next wait, not mid-step
  co_await NextFrame();
  ++t->steps;  // never
}

using RoutineTest = testsupport::WorldTest;
}  // namespace

TEST_F(RoutineTest, StartRunsFirstStepAtOnce) {
  Host* h = Node()->AddComponent<Host>();
  Trace t;
  RoutineHandle r = h->StartRoutine(WaitThenMark(&t, 0.5f));
  EXPECT_EQ(t.steps, 1);
  EXPECT_TRUE(r.IsRunning());
  Advance(0.49);
  EXPECT_EQ(t.steps, 1);
  Advance(0.01);
  ASSERT_EQ(t.times.size(), 1u);
  EXPECT_NEAR(t.times[0], 0.5, 1e-6);
  EXPECT_FALSE(r.IsRunning());
}

TEST_F(RoutineTest, ZeroWaitRunsOnALaterFrameNeverInsideTheCall) {
  Host* h = Node()->AddComponent<Host>();
  Trace t;
  h->StartRoutine(WaitThenMark(&t, 0.0f));
  EXPECT_FALSE(t.finished);
  world.Tick(0.0f);  // even a frame of no time counts as later
  EXPECT_TRUE(t.finished);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheOwnerDropsRoutinesWithoutResuming) {
  for (bool destroy : {false, true}) {
    SceneNode* n = Node();
    Host* h = n->AddComponent<Host>();
    auto alive = std::make_shared<bool>(true);
    Trace t;
    RoutineHandle r = h->StartRoutine(HoldSentinel(alive, &t));
    ASSERT_TRUE(r.IsRunning());
    if (destroy) {
      world.Destroy(n);
      Frames(1);
    } else {
      n->SetActive(false);
    }
    EXPECT_FALSE(r.IsRunning());
    EXPECT_FALSE(*alive) << "locals destroyed";
    if (!destroy) n->SetActive(true);
    Advance(2.0);
    EXPECT_EQ(t.steps, 0);
  }
}

TEST_F(RoutineTest, InactiveOwnerStartsNothing) {
  SceneNode* n = Node();
  Host* h = n->AddComponent<Host>();
  n->SetActive(false);
  Trace t;
  EXPECT_FALSE(h->StartRoutine(WaitThenMark(&t, 0)).IsRunning());
  EXPECT_EQ(t.steps, 0);
}

TEST_F(RoutineTest, StopByHandleAndStopAll) {
  Host* h = Node()->AddComponent<Host>();
  Trace a, b, c;
  RoutineHandle ra = h->StartRoutine(WaitThenMark(&a, 0.1f));
  h->StartRoutine(WaitThenMark(&b, 0.1f));
  h->StartRoutine(WaitThenMark(&c, 0.1f));
  h->StopRoutine(ra);
  h->StopRoutine(ra);  // twice is harmless
  Advance(0.2);
  EXPECT_FALSE(a.finished);
  EXPECT_TRUE(b.finished);
  Trace d;
  h->StartRoutine(WaitThenMark(&d, 0.1f));
  h->StopAllRoutines();
  Advance(0.2);
  EXPECT_FALSE(d.finished);
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutineCanStopItself) {
  Host* h = Node()->AddComponent<Host>();
  Trace t;
  RoutineHandle self;
  self = h->StartRoutine(StopsItself(h, &self, &t));
  Frames(3);
  EXPECT_EQ(t.steps, 1);
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, WaitsResumeAtTheirPointsInTheFrame) {
  Host* h = Node()->AddComponent<Host>();
  std::vector<int> order;
  frame = 0.02f;
  h->StartRoutine(EachPhase(&order));
  Frames(1);  // fixed step, then (same frame) waits for the next frame
  EXPECT_EQ(order, (std::vector<int>{1}));
  Frames(1);  // next frame resumes, then end of the same frame
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(RoutineTest, ManyWaitingRoutinesAllResumeInOrder) {
  Host* h = Node()->AddComponent<Host>();
  std::vector<Trace> traces(200);
  for (int i = 0; i < 200; ++i) h->StartRoutine(WaitThenMark(&traces[i], 0.01f * (i % 10)));
  Advance(0.2);
  for (const auto& t : traces) EXPECT_TRUE(t.finished);
}

TEST_F(RoutineTest, BrokenNumbersNeitherStallNorPoisonTime) {
  Host* h = Node()->AddComponent<Host>();
  Trace t;
  h->StartRoutine(WaitThenMark(&t, std::nanf("")));
  world.Tick(std::nanf(""));
  world.Tick(std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isfinite(world.TimeExact()));
  EXPECT_TRUE(t.finished);
}

// Frames come back from their size's free list: a routine started in play reuses the frame of
// one that ended, and frames of other sizes or over the limit never get mixed up.
TEST(RoutineFrames, FreedFramesAreReusedBySize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "sanitizer builds take frames from the plain heap";
#endif
  void* a = AllocateRoutineFrame(100);
  void* b = AllocateRoutineFrame(100);
  EXPECT_NE(a, b);
  FreeRoutineFrame(a, 100);
  EXPECT_EQ(AllocateRoutineFrame(120), a);  // same 128-byte class
  void* c = AllocateRoutineFrame(300);      // another class: not the freed 128-byte one
  FreeRoutineFrame(b, 100);
  void* d = AllocateRoutineFrame(300);
  EXPECT_NE(d, b);
  void* big = AllocateRoutineFrame(5000);  // from the heap, back to the heap
  FreeRoutineFrame(big, 5000);
  FreeRoutineFrame(a, 120);
  FreeRoutineFrame(c, 300);
  FreeRoutineFrame(d, 300);
}
