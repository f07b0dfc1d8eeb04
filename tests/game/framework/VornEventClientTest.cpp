/*
 * Drives the event client through its timed calls and its named events. A recorder stores the
 * arguments and world time of each update call; the tests advance the clock and compare the list
 * with the expected steps. Named events are called with and without arguments to show that each
 * form reaches only its own kind of callback.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/framework/VornEventClient.h"
#include "support/WorldFixture.h"

using namespace engine;
using Vorn::VornEventClient;

namespace {
struct Call {
  float step, process, duration;
  double time;
};

class EventClientTest : public testsupport::WorldTest {
 protected:
  VornEventClient* client = nullptr;
  std::vector<Call> calls;
  void SetUp() override { client = Node("events")->AddComponent<VornEventClient>(); }
  Vorn::FunctionUpdatePerFrame Recorder() {
    return [this](float s, float p, float d) { calls.push_back({s, p, d, world.TimeExact()}); };
  }
};
}  // namespace

TEST_F(EventClientTest, UpdateActionCountsRemainingShareDownToZero) {
  struct Case {
    float step;
    int calls;
    std::vector<float> process;  // checked when given
  };
  // The second argument of a call is the share of the duration still left. With step 0.4 over 1.0
  // it is 0.6, then 0.2, and the third call would be at -0.2 but reports 0.
  const Case cases[] = {
      {0.5f, 2, {0.5f, 0.0f}},
      {0.4f, 3, {0.6f, 0.2f, 0.0f}},
      {0.02f, 51, {}},  // float rounding adds a last call
  };
  for (const auto& c : cases) {
    calls.clear();
    client->OnUpdateAction(Recorder(), c.step, 1.0f);
    Advance(1.5);
    ASSERT_EQ(static_cast<int>(calls.size()), c.calls) << "step " << c.step;
    for (std::size_t i = 0; i < c.process.size(); ++i)
      EXPECT_NEAR(calls[i].process, c.process[i], 1e-5) << "step " << c.step;
    EXPECT_EQ(calls.back().process, 0.0f);
    // The first call comes one step after the start, so a full share of 1 is not reported.
    for (const auto& k : calls) EXPECT_LT(k.process, 1.0f);
  }
}

TEST_F(EventClientTest, UpdateActionTimingFollowsDelayAndSteps) {
  double start = world.TimeExact();
  client->OnUpdateAction(Recorder(), 0.5f, 1.0f, 0.25f);
  Advance(2.0);
  ASSERT_EQ(calls.size(), 2u);
  // The last call is due after the delay and two steps, 0.25 + 2 x 0.5 = 1.25 s. The tolerance
  // leaves room for calls being made on frames.
  EXPECT_NEAR(calls[1].time - start, 1.25, 0.011);
}

TEST_F(EventClientTest, BadArgumentsStartNothing) {
  // A zero step, a zero duration and a null callback each give back a handle that is not running.
  EXPECT_FALSE(client->OnUpdateAction(Recorder(), 0, 1.0f).IsRunning());
  EXPECT_FALSE(client->OnUpdateAction(Recorder(), 0.02f, 0).IsRunning());
  EXPECT_FALSE(client->OnUpdateAction(nullptr).IsRunning());
  EXPECT_FALSE(client->OnWaitForSeconds(0.1f, nullptr).IsRunning());
  Advance(1.0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventClientTest, TimedCallsOutliveTheCallerAndCanBeStopped) {
  SceneNode* caller = Node("label");
  int fired = 0;
  // A wait of 0 s still does not call back at once: the callback runs in the next frame, as the
  // two checks of fired show.
  client->OnWaitForSeconds(0.0f, [&] { ++fired; });
  EXPECT_EQ(fired, 0);
  caller->SetActive(false);  // the caller going back to its pool changes nothing
  Frames(1);
  EXPECT_EQ(fired, 1);

  auto h = client->OnUpdateAction(Recorder(), 0.1f, 1.0f);
  // Stops the action partway, with calls still to come out of its full second, so a handle that
  // stopped nothing would let the list grow.
  Advance(0.35);
  client->StopRoutineAt(h);
  std::size_t n = calls.size();
  Advance(1.0);
  EXPECT_EQ(calls.size(), n);
  client->StopRoutineAt({});  // a missing handle does nothing
}

TEST_F(EventClientTest, TheTwoEventMapsAreSeparate) {
  int plain = 0, withArgs = 0;
  Vec3 got;
  client->Add("boom", [&] { ++plain; });
  client->Add("boom", [&] { ++plain; });
  client->Add("hit", Vorn::FunctionOne([&](bool v, Vec3 p) {
                // Adding the flag counts only calls that pass true.
                withArgs += v;
                got = p;
              }));
  client->Call("boom");
  EXPECT_EQ(plain, 2);
  client->Call("boom", true, {1, 2, 3});  // only plain callbacks under "boom"
  EXPECT_EQ(withArgs, 0);
  client->Call("hit");  // only FunctionOne under "hit"
  EXPECT_EQ(plain, 2);
  client->Call("hit", true, {1, 2, 3});
  EXPECT_EQ(withArgs, 1);
  EXPECT_EQ(got, (Vec3{1, 2, 3}));
  // Calling a name that has no listeners is allowed and does nothing.
  client->Call("never");
}
