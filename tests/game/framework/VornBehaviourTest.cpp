/*
 * Checks what a behaviour adds on top of its scene node: a creation hook, setters for single axes,
 * parenting with a position, and delayed calls tied to the node being active. Each test puts a
 * small counting behaviour on a fresh node.
 */
#include <gtest/gtest.h>

#include "support/Expect.h"

#include "game/framework/VornBehaviour.h"
#include "support/WorldFixture.h"

using namespace engine;
using testsupport::ExpectVec;
using Vorn::VornBehaviour;

namespace {
class Probe : public VornBehaviour {
  BX_BEHAVIOUR(Probe)
 public:
  int created = 0;
  void InitOnCreate() override { ++created; }
};
BX_REGISTER(Probe, VornBehaviour);

using VornBehaviourTest = testsupport::WorldTest;

}  // namespace

TEST_F(VornBehaviourTest, CreationRunsInitOnCreate) {
  EXPECT_EQ(Node()->AddComponent<Probe>()->created, 1);
}

TEST_F(VornBehaviourTest, PerAxisSettersKeepTheOtherComponents) {
  auto* p = Node()->AddComponent<Probe>();
  p->SetPosition({1, 2, 3});
  p->SetPosY(7);
  ExpectVec(p->Position(), {1, 7, 3});
  p->SetLocalScale({2, 3, 4});
  p->SetLocalScaleX(5);
  ExpectVec(p->LocalScale(), {5, 3, 4});
  p->SetEulerAnglesZ(90);
  EXPECT_NEAR(p->EulerAnglesZ(), 90, 1e-3);
  p->SetLocalPosZ(-1);
  // Local and world positions agree for this node, so the 1 and 7 set above must still be there.
  ExpectVec(p->LocalPosition(), {1, 7, -1});
}

TEST_F(VornBehaviourTest, SetParentPlacesInLocalOrWorldSpace) {
  SceneNode* parent = Node("parent");
  parent->SetPosition({10, 0, 0});
  auto* p = Node("n")->AddComponent<Probe>();
  // Without a space argument the position is local: under a parent at x 10 it means world (10, 1,
  // 0). With Space::World below, the same numbers are the final world position.
  p->SetParent(parent, {0, 1, 0});
  EXPECT_EQ(p->Parent(), parent);
  ExpectVec(p->LocalPosition(), {0, 1, 0});
  p->SetParent(parent, {0, 1, 0}, Vorn::Space::World);
  ExpectVec(p->Position(), {0, 1, 0});
}

TEST_F(VornBehaviourTest, WaitForSecondsRunsLaterAndIsDroppedOnDeactivation) {
  auto* p = Node()->AddComponent<Probe>();
  int calls = 0;
  // Even with the default delay the callback waits for the next frame, so code after the call can
  // rely on it not having run.
  p->WaitForSeconds([&] { ++calls; });
  EXPECT_EQ(calls, 0);  // never inside the call
  Frames(1);
  EXPECT_EQ(calls, 1);

  p->WaitForSeconds([&] { ++calls; }, 0.5f);
  Advance(0.2);
  // Switching the node off cancels the call for good. The node is active again when the 0.5 s are
  // over, yet the count stays at 1.
  p->Node()->SetActive(false);  // recycled before the delay ends
  p->Node()->SetActive(true);
  Advance(1.0);
  EXPECT_EQ(calls, 1);

  // A null callback starts nothing and gives back a handle that is not running.
  EXPECT_FALSE(p->WaitForSeconds(nullptr, 0.1f).IsRunning());
}
