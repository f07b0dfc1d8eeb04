// Listeners and timed calls of the event client that name their owner.
#include <gtest/gtest.h>

#include <memory>

#include "game/framework/VornBehaviour.h"
#include "game/framework/VornEventClient.h"
#include "support/WorldFixture.h"

using namespace engine;
using Vorn::VornEventClient;

namespace {
// A minimal owner. Its counter lives inside the object itself, so a callback that ran after the
// owner's destruction would write to freed memory.
class Label : public Vorn::VornBehaviour {
  BX_BEHAVIOUR(Label)
 public:
  int heard = 0;
};
BX_REGISTER(Label, Vorn::VornBehaviour);

class EventClientOwnerTest : public testsupport::WorldTest {
 protected:
  VornEventClient* client = nullptr;
  // The client sits on a node of its own, so a test can destroy the owner's node and still
  // question the client afterwards.
  void SetUp() override { client = Node("events")->AddComponent<VornEventClient>(); }
};
}  // namespace

TEST_F(EventClientOwnerTest, AListenerOfADestroyedOwnerIsNeverCalledAndIsRemoved) {
  SceneNode* node = Node("label");
  auto* label = node->AddComponent<Label>();
  auto held = std::make_shared<int>(0);
  // Once held is reset, the copy inside the stored lambda is the last reference, so this weak
  // pointer expires exactly when the client drops the callback.
  std::weak_ptr<int> captured = held;
  client->Add(
      "boom", [label, held] { ++label->heard; }, label);
  client->Add("hit", Vorn::FunctionOne([label](bool, Vec3) { ++label->heard; }), label);
  held.reset();
  client->Call("boom");
  client->Call("hit", true, {});
  EXPECT_EQ(label->heard, 2);
  world.Destroy(node);
  // The counts are read only after a frame has run, so the test does not demand that Destroy has
  // finished when it returns.
  Frames(1);
  // Removed with its owner, and what it captured with it.
  EXPECT_EQ(client->ListenerCount("boom"), 0u);
  EXPECT_EQ(client->ListenerCount("hit"), 0u);
  EXPECT_TRUE(captured.expired());
  // label dangles from here on. Both events are called with their lists empty, so neither lambda
  // may run.
  client->Call("boom");
  client->Call("hit", false, {});
}

TEST_F(EventClientOwnerTest, AListenerWhoseOwnerDiesDuringTheCallIsSkipped) {
  SceneNode* node = Node("label");
  auto* label = node->AddComponent<Label>();
  int first = 0;
  // The order of the two listeners matters: this one has no owner and runs first, so the owner of
  // the second is already gone when its turn comes in the same call.
  client->Add("boom", [&] {
    ++first;
    world.DestroyImmediate(node);
  });
  client->Add(
      "boom", [label] { ++label->heard; }, label);
  client->Call("boom");
  EXPECT_EQ(first, 1);
  // The listener that is left is the one without an owner.
  EXPECT_EQ(client->ListenerCount("boom"), 1u);
}

TEST_F(EventClientOwnerTest, ACallbackThatDestroysTheClientEndsTheCallSafely) {
  // Both kinds of event: the rest of the call must not touch the freed client (ASan would say).
  for (bool withValue : {false, true}) {
    SCOPED_TRACE(withValue);
    SceneNode* node = Node("events2");
    auto* own = node->AddComponent<VornEventClient>();
    int later = 0;
    if (withValue) {
      // The node destroyed here carries the client whose Call is still running, so that call has
      // to notice this before it goes on to the next listener.
      own->Add("bye", Vorn::FunctionOne([&](bool, Vec3) { world.DestroyImmediate(node); }));
      own->Add("bye", Vorn::FunctionOne([&](bool, Vec3) { ++later; }));
      own->Call("bye", true, {});
    } else {
      own->Add("bye", [&] { world.DestroyImmediate(node); });
      own->Add("bye", [&] { ++later; });
      own->Call("bye");
    }
    EXPECT_EQ(later, 0) << "listeners of a destroyed client are not called";
  }
}

TEST_F(EventClientOwnerTest, TokensRemoveOneListener) {
  int a = 0, b = 0;
  Vorn::ListenerToken ta = client->Add("boom", [&] { ++a; });
  client->Add("boom", [&] { ++b; });
  EXPECT_NE(ta, 0u);
  EXPECT_TRUE(client->Remove(ta));
  // A token works once. 0 is refused as well, which fits the check above that Add does not hand it
  // out.
  EXPECT_FALSE(client->Remove(ta));
  EXPECT_FALSE(client->Remove(0));
  client->Call("boom");
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  auto* label = Node("label")->AddComponent<Label>();
  // One listener is owned by the behaviour and the next by the node that carries it.
  // RemoveAll(label) matches the exact owner, so only the first goes.
  client->Add(
      "boom", [&] { ++a; }, label);
  client->Add(
      "boom", [&] { ++a; }, label->Node());
  client->RemoveAll(label);
  client->Call("boom");
  EXPECT_EQ(a, 1);  // the one owned by the node stays
}

// Timed calls outlive the owner's deactivation (a recycled stat label still
// counts on) but not its destruction.
TEST_F(EventClientOwnerTest, TimedCallsOfAnOwnerStopWithItsDestructionOnly) {
  SceneNode* node = Node("label");
  auto* label = node->AddComponent<Label>();
  // The first update call is due at 0.5 s and the wait below at 0.7 s. At 0.55 s only the update
  // has fired, although the node is inactive, and both calls are still pending when the node is
  // destroyed.
  client->OnUpdateAction([label](float, float, float) { ++label->heard; }, 0.5f, 1.0f, 0.0f,
                         label->Id());
  client->OnWaitForSeconds(
      0.7f, [label] { label->heard += 100; }, label);
  node->SetActive(false);
  Advance(0.55);
  EXPECT_EQ(label->heard, 1);
  world.Destroy(node);
  Advance(1.0);  // no call reaches the freed label
  // The routines themselves have ended; they do not run on with their callbacks skipped.
  EXPECT_EQ(client->Node()->GetWorld().Routines().CountOwnedBy(client->Id()), 0u);
}

TEST_F(EventClientOwnerTest, ABehaviourDestroyedAloneTakesItsListenersWithIt) {
  SceneNode* node = Node("label");
  auto* label = node->AddComponent<Label>();
  auto held = std::make_shared<int>(0);
  std::weak_ptr<int> captured = held;
  client->Add(
      "boom", [label, held] { ++label->heard; }, label);
  held.reset();
  // Only the component is destroyed here and its node lives on, so the clean-up cannot depend on
  // the node's end.
  world.Destroy(label);
  Frames(1);
  EXPECT_TRUE(captured.expired());
  EXPECT_EQ(client->ListenerCount("boom"), 0u);
}
