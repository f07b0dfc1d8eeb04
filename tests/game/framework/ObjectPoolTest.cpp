/*
 * Checks that a pool hands out copies of a template node, takes them back and reuses them in the
 * template's state. The tests spawn and recycle through static functions that are given no
 * manager, and the fixture creates one beforehand. They then look up the manager's item by the
 * template's name to see which copies are idle. Later tests recycle a copy with a pending call, a
 * running tween or a changed pose, spawn it again and check that nothing of its former use
 * remains.
 */
#include <gtest/gtest.h>

#include "engine/scene/NodeTweens.h"
#include "game/framework/VornBehaviour.h"
#include "game/framework/VornObjectPool.h"
#include "support/WorldFixture.h"

using namespace engine;
using Vorn::VornObjectPoolFunc;
using Vorn::VornObjectPoolManager;

namespace {
// Counts the delayed calls that reach it, so a call that survives recycling shows up.
class Effect : public Vorn::VornBehaviour {
  BX_BEHAVIOUR(Effect)
 public:
  int fired = 0;
};
BX_REGISTER(Effect, Vorn::VornBehaviour);

class PoolTest : public testsupport::WorldTest {
 protected:
  VornObjectPoolManager* pool = nullptr;
  SceneNode* templ = nullptr;
  void SetUp() override {
    // The node's name matters: the tests find the pool item under "Blood", and copies carry the
    // same name.
    templ = world.CreateNode("Blood", &world.Storage());
    templ->AddComponent<Effect>();
    pool = Node("pool")->AddComponent<VornObjectPoolManager>();
  }
};
}  // namespace

TEST_F(PoolTest, SpawnRecycleSpawnReturnsTheSameObjectActiveAgain) {
  SceneNode* a = VornObjectPoolFunc::Sqawn(templ);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->ActiveInHierarchy());
  EXPECT_EQ(a->Name(), "Blood");
  VornObjectPoolFunc::Recycle(a);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(a->Parent(), pool->Node());
  EXPECT_EQ(VornObjectPoolFunc::Sqawn(templ), a);
  EXPECT_TRUE(a->ActiveInHierarchy());
}

TEST_F(PoolTest, IdleCopiesComeBackOldestFirst) {
  SceneNode* a = VornObjectPoolFunc::Sqawn(templ);
  SceneNode* b = VornObjectPoolFunc::Sqawn(templ);
  SceneNode* c = VornObjectPoolFunc::Sqawn(templ);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  // The list holds idle copies only, so it is empty while all three are in use, although the item
  // already exists.
  EXPECT_TRUE(pool->GetObjectPoolItem("Blood")->Pools().empty());
  VornObjectPoolFunc::Recycle(a);
  VornObjectPoolFunc::Recycle(b);
  VornObjectPoolFunc::Recycle(c);
  EXPECT_EQ(pool->GetObjectPoolItem("Blood")->Pools().size(), 3u);
  // The list works as a queue: a was recycled first and comes out first, then b, while c stays
  // idle.
  EXPECT_EQ(VornObjectPoolFunc::Sqawn(templ), a);
  EXPECT_EQ(VornObjectPoolFunc::Sqawn(templ), b);
}

TEST_F(PoolTest, RecyclingTwiceListsOnceAtTheManagersOrigin) {
  SceneNode* parent = Node("castle");
  // The parent's offset and the copy's own local offset are both nonzero, so a recycle that kept
  // either the world or the local position would fail the origin check below.
  parent->SetPosition({5, 5, 0});
  SceneNode* a = VornObjectPoolFunc::Sqawn(templ, parent);
  EXPECT_EQ(a->Parent(), parent);
  a->SetLocalPosition({1, 1, 0});
  VornObjectPoolFunc::Recycle(a);
  // A second entry for the same node would let two later spawns hand out one object to two users.
  VornObjectPoolFunc::Recycle(a);
  auto* item = pool->GetObjectPoolItem("Blood");
  EXPECT_EQ(item->Pools().size(), 1u);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(a->LocalPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(a->Parent(), pool->Node());
}

TEST_F(PoolTest, PreconfiguredPoolsFillOnCreationAndInitNeverShrinks) {
  SceneNode* host = Node("pool2");
  // The host is inactive while the list is filled in, so that the manager is created with its
  // items already set.
  host->SetActive(false);
  auto* pre = host->AddComponent<VornObjectPoolManager>();
  pre->ObjectPoolItems.emplace_back();
  pre->ObjectPoolItems.back().objectPool = templ;
  pre->ObjectPoolItems.back().amount = 4;
  host->SetActive(true);  // creation
  auto* item = pre->GetObjectPoolItem("Blood");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Pools().size(), 4u);
  for (auto& r : item->Pools()) EXPECT_FALSE(r->ActiveSelf());
  // Asking for 2 when 4 are idle changes nothing.
  pre->InitObjectPool(templ, 2);
  EXPECT_EQ(item->Pools().size(), 4u);
}

TEST_F(PoolTest, UnknownObjectRecycledBecomesItsOwnTemplate) {
  SceneNode* stray = Node("Stray");
  VornObjectPoolFunc::Recycle(stray);
  auto* item = pool->GetObjectPoolItem("Stray");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->objectPool.Get(), stray);
  // The only idle entry is the template itself, so it is handed out before any copy is made.
  EXPECT_EQ(VornObjectPoolFunc::Sqawn(stray), stray);
  SceneNode* copy = VornObjectPoolFunc::Sqawn(stray);  // pool empty: copies the object
  EXPECT_NE(copy, stray);
  EXPECT_EQ(copy->Name(), "Stray");
}

TEST_F(PoolTest, TypedSpawnAndRecycledEffectDropsItsPendingCall) {
  Effect* e = VornObjectPoolFunc::Sqawn<Effect>(templ);
  ASSERT_NE(e, nullptr);
  // The call is due at 0.5 s, but the effect is recycled at 0.1 s and spawned again at once. The
  // following second passes the due time with the object active, so a call that was merely paused
  // would be counted.
  e->WaitForSeconds([e] { ++e->fired; }, 0.5f);
  Advance(0.1);
  VornObjectPoolFunc::Recycle(e->Node());
  Effect* again = VornObjectPoolFunc::Sqawn<Effect>(templ);
  EXPECT_EQ(again, e);
  Advance(1.0);
  EXPECT_EQ(e->fired, 0);
  // The template has no such component, so the typed spawn gives null.
  EXPECT_EQ(VornObjectPoolFunc::Sqawn<Vorn::VornObjectPoolManager>(templ), nullptr);
}

// A recycled copy must not keep moving: reused while an old tween still drove
// it, it would jump.
TEST_F(PoolTest, RecyclingACopyStopsItsTweensAndTheReusedCopyStaysPut) {
  SceneNode* a = VornObjectPoolFunc::Sqawn(templ);
  a->SetPosition({0, 0, 0});
  // The tween needs 1 s and is stopped at 0.3 s. The second that runs after the reuse is longer
  // than the 0.7 s left, so a surviving tween would move the copy off -2.
  NodeTweens::MoveTo(a, {10, 0, 0}, 1.0f);
  Advance(0.3);
  VornObjectPoolFunc::Recycle(a);
  EXPECT_FALSE(world.Tweens().IsTweening(a));
  EXPECT_EQ(VornObjectPoolFunc::Sqawn(templ), a);
  a->SetPosition({-2, 0, 0});
  Advance(1.0);
  EXPECT_EQ(a->Position(), (Vec3{-2, 0, 0}));
}

// A copy that spent its life turned and scaled under some parent (a hand, a
// shrinking effect) comes back standing as its template does.
TEST_F(PoolTest, ARecycledCopyComesBackWithItsTemplatesRotationAndScale) {
  templ->SetLocalRotation(Quat::Euler(0, 30, 0));
  templ->SetLocalScale({2, 2, 2});
  SceneNode* hand = Node("hand");
  // The hand is turned and scaled, and the copy is changed further below, so a reset that ignored
  // either the old parent or the local values would show in the world-space checks.
  hand->SetRotation(Quat::Euler(0, 0, 120));
  hand->SetLocalScale({0.5f, 0.5f, 0.5f});
  SceneNode* a = VornObjectPoolFunc::Sqawn(templ, hand);
  ASSERT_NE(a, nullptr);
  a->SetLocalEulerAngles({10, 0, 45});
  a->SetLocalScale({0.1f, 0.1f, 0.1f});
  VornObjectPoolFunc::Recycle(a);
  ASSERT_EQ(VornObjectPoolFunc::Sqawn(templ), a);
  // An upright up vector proves that no tilt about x or z is left. The forward vector then has to
  // show the template's own 30 degree turn, x = sin 30 = 0.5.
  const Vec3 up = a->TransformDirection({0, 1, 0});
  EXPECT_NEAR(up.y, 1, 1e-5f);
  const Vec3 forward = a->TransformDirection({0, 0, 1});
  EXPECT_NEAR(forward.x, std::sin(30 * kDeg2Rad), 1e-5f);
  EXPECT_NEAR(a->LossyScale().x, 2, 1e-5f);
}
