#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/WorldFixture.h"

using namespace engine;

namespace {
std::vector<std::string> g_calls;

class Probe : public Behaviour {
  BX_BEHAVIOUR(Probe)
 public:
  std::string tag = "p";
  void Awake() override { g_calls.push_back(tag + ".Awake"); }
  void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
  void Start() override { g_calls.push_back(tag + ".Start"); }
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixedUpdates; }
  void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
  void OnApplicationPause(bool p) override { g_calls.push_back(tag + (p ? ".Pause" : ".Resume")); }
  int updates = 0;
  int fixedUpdates = 0;
};
BX_REGISTER(Probe, Behaviour, BX_FIELD(tag));

// Destroys another node from its Update, in the middle of the loop.
class Killer : public Behaviour {
  BX_BEHAVIOUR(Killer)
 public:
  Ref<SceneNode> victim;
  void Update() override {
    if (victim) GetWorld().Destroy(victim.Get());
  }
};
BX_REGISTER(Killer, Behaviour, BX_FIELD(victim));

class BehaviourTest : public testsupport::WorldTest {
 protected:
  void SetUp() override { g_calls.clear(); }
};
}  // namespace

TEST_F(BehaviourTest, LifecycleRunsInOrder) {
  SceneNode* n = Node();
  auto* p = n->AddComponent<Probe>();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  Frames(1);
  EXPECT_EQ(g_calls.back(), "p.Start");
  EXPECT_EQ(p->updates, 1);
  n->SetActive(false);
  EXPECT_EQ(g_calls.back(), "p.OnDisable");
  Frames(2);
  EXPECT_EQ(p->updates, 1);
  n->SetActive(true);
  Frames(1);
  EXPECT_EQ(g_calls.back(), "p.OnEnable");  // Start ran once only
  EXPECT_EQ(p->updates, 2);
  world.Destroy(n);
  Frames(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.OnDisable",
                                               "p.OnEnable", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(BehaviourTest, CreatedInactiveWakesOnFirstActivation) {
  SceneNode* n = Node();
  n->SetActive(false);
  n->AddComponent<Probe>();
  EXPECT_TRUE(g_calls.empty());
  n->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
}

TEST_F(BehaviourTest, DisablingABehaviourSkipsItsUpdates) {
  auto* p = Node()->AddComponent<Probe>();
  Frames(1);
  p->SetEnabled(false);
  Frames(3);
  EXPECT_EQ(p->updates, 1);
  EXPECT_EQ(g_calls.back(), "p.OnDisable");
}

TEST_F(BehaviourTest, FixedUpdateRunsFiftyTimesASecond) {
  auto* p = Node()->AddComponent<Probe>();
  Advance(1.0);
  EXPECT_EQ(p->fixedUpdates, 50);
  // A huge frame is capped: the game slows down instead of catching up.
  world.Tick(3.0f);
  EXPECT_EQ(p->fixedUpdates, 55);
  EXPECT_NEAR(world.DeltaTime(), World::kMaxDeltaTime, 1e-6);
}

TEST_F(BehaviourTest, DestroyDuringUpdateIsSafeAndDeferred) {
  SceneNode* victim = Node("victim");
  auto* vp = victim->AddComponent<Probe>();
  vp->tag = "v";
  auto* k = Node("killer")->AddComponent<Killer>();
  k->victim = victim;
  Ref<Probe> rv(vp);
  Frames(1);
  EXPECT_FALSE(rv);
  EXPECT_EQ(g_calls.back(), "v.OnDestroy");
}

TEST_F(BehaviourTest, ApplicationPauseReachesActiveBehaviours) {
  Node()->AddComponent<Probe>();
  SceneNode* off = Node("off");
  off->AddComponent<Probe>()->tag = "off";
  off->SetActive(false);
  g_calls.clear();
  world.SendApplicationPause(true);
  world.SendApplicationPause(false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Pause", "p.Resume"}));
}

TEST_F(BehaviourTest, InstantiateCopiesTreeAndRemapsInternalReferences) {
  SceneNode* outside = Node("outside");
  SceneNode* tmpl = Node("Enemy", &world.Storage());
  SceneNode* arm = Node("arm", tmpl);
  auto* killer = tmpl->AddComponent<Killer>();
  killer->victim = arm;
  auto* far = arm->AddComponent<Killer>();
  far->victim = outside;
  arm->AddComponent<Probe>()->tag = "arm";
  arm->SetLocalPosition({1, 2, 3});
  EXPECT_TRUE(g_calls.empty());  // templates in storage never wake

  SceneNode* copy = world.Instantiate(*tmpl);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->ActiveInHierarchy());
  SceneNode* copyArm = copy->Find("arm");
  ASSERT_NE(copyArm, nullptr);
  EXPECT_NE(copyArm, arm);
  EXPECT_EQ(copyArm->LocalPosition(), (Vec3{1, 2, 3}));
  EXPECT_EQ(copy->GetComponent<Killer>()->victim.Get(), copyArm);     // inside: remapped
  EXPECT_EQ(copyArm->GetComponent<Killer>()->victim.Get(), outside);  // outside: kept
  EXPECT_EQ(copyArm->GetComponent<Probe>()->tag, "arm");              // plain fields copied
  EXPECT_EQ(g_calls, (std::vector<std::string>{"arm.Awake", "arm.OnEnable"}));
  EXPECT_EQ(killer->victim.Get(), arm);  // the template is untouched
}

TEST_F(BehaviourTest, FieldRegistryKnowsTypesByName) {
  const TypeInfo* t = FindBehaviourType("Probe");
  ASSERT_NE(t, nullptr);
  const FieldInfo* f = t->FindField("tag");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->kind, FieldKind::String);
  EXPECT_EQ(t->FindField("nope"), nullptr);
  EXPECT_TRUE(t->IsA(Behaviour::StaticType()));
  EXPECT_EQ(FindBehaviourType("Killer")->FindField("victim")->kind, FieldKind::NodeRef);
}

TEST_F(BehaviourTest, WorldTeardownRunsDestroyHooksAndFreesEverything) {
  std::size_t before = LiveObjectCount();
  {
    World w;
    SceneNode* n = w.CreateNode("n");
    n->AddComponent<Probe>()->tag = "t";
    w.CreateNode("c", n);
  }
  EXPECT_EQ(LiveObjectCount(), before);
  EXPECT_EQ(g_calls.back(), "t.OnDestroy");
}

namespace {
struct LateSystem : WorldSystem {
  using WorldSystem::WorldSystem;
  int renders = 0;
  void RenderPhase() override { ++renders; }
};
// Makes the world's first LateSystem from inside its own hook.
struct EagerSystem : WorldSystem {
  using WorldSystem::WorldSystem;
  void PointerPhase() override { GetWorld().System<LateSystem>(); }
};
}  // namespace

TEST_F(BehaviourTest, SystemMadeDuringAPhaseJoinsSafely) {
  world.System<EagerSystem>();
  Frames(2);
  ASSERT_NE(world.FindSystem<LateSystem>(), nullptr);
  EXPECT_EQ(world.FindSystem<LateSystem>()->renders, 2);
}

namespace {
// Leaves its parent when it is switched off, as a pooled object might.
class Runaway : public Behaviour {
  BX_BEHAVIOUR(Runaway)
 public:
  Ref<SceneNode> home;
  void OnDisable() override { Node()->SetParent(home.Get()); }
};
BX_REGISTER(Runaway, Behaviour, BX_FIELD(home));
}  // namespace

TEST_F(BehaviourTest, ChildLeavingDuringDeactivationDoesNotHideItsSiblings) {
  SceneNode* home = Node("home");
  SceneNode* parent = Node("parent");
  SceneNode* first = Node("first", parent);
  first->AddComponent<Runaway>()->home = home;
  SceneNode* second = Node("second", parent);
  auto* p = second->AddComponent<Probe>();
  p->tag = "second";
  parent->SetActive(false);
  EXPECT_EQ(first->Parent(), home);
  EXPECT_FALSE(second->ActiveInHierarchy());
  EXPECT_EQ(g_calls.back(), "second.OnDisable");
}

namespace {
// Leaves its parent as it is being destroyed.
class LateRunaway : public Behaviour {
  BX_BEHAVIOUR(LateRunaway)
 public:
  Ref<SceneNode> home;
  void OnDestroy() override { Node()->SetParent(home.Get()); }
};
BX_REGISTER(LateRunaway, Behaviour, BX_FIELD(home));
}  // namespace

TEST_F(BehaviourTest, NodeMovedAwayByADestroyHookIsDestroyedToo) {
  SceneNode* home = Node("home");
  SceneNode* parent = Node("parent");
  SceneNode* child = Node("child", parent);
  child->AddComponent<LateRunaway>()->home = home;
  Node("grandchild", child);
  Ref<SceneNode> rc(child);
  world.Destroy(parent);
  Frames(1);
  EXPECT_FALSE(rc);
  EXPECT_EQ(home->ChildCount(), 0u);
}

namespace {
// Records its frame hooks; which ones it has is chosen per type below.
class UpdateOnly : public Behaviour {
  BX_BEHAVIOUR(UpdateOnly)
 public:
  std::string tag;
  void Update() override { g_calls.push_back(tag + ".Update"); }
};
BX_REGISTER(UpdateOnly, Behaviour, BX_FIELD(tag));

class LateOnly : public Behaviour {
  BX_BEHAVIOUR(LateOnly)
 public:
  std::string tag;
  void LateUpdate() override { g_calls.push_back(tag + ".Late"); }
};
BX_REGISTER(LateOnly, Behaviour, BX_FIELD(tag));

// A subclass that adds an Update to a type that had none.
class LateAndUpdate : public LateOnly {
  BX_BEHAVIOUR(LateAndUpdate)
 public:
  void Update() override { g_calls.push_back(tag + ".Update"); }
};
BX_REGISTER(LateAndUpdate, LateOnly);

class NoFrameHooks : public Behaviour {
  BX_BEHAVIOUR(NoFrameHooks)
};
BX_REGISTER(NoFrameHooks, Behaviour);

// Destroys its own node at once from its Update.
class SelfDestroyer : public Behaviour {
  BX_BEHAVIOUR(SelfDestroyer)
 public:
  void Update() override { GetWorld().DestroyImmediate(Node()); }
};
BX_REGISTER(SelfDestroyer, Behaviour);
}  // namespace

// Behaviours without a hook drop out of its pass; those with it keep their
// order of creation, whatever comes and goes around them.
TEST_F(BehaviourTest, FrameHooksRunInCreationOrderOnlyWhereTheTypeHasThem) {
  std::vector<SceneNode*> fillers;
  for (int i = 0; i < 200; ++i) fillers.push_back(Node());
  for (SceneNode* f : fillers) f->AddComponent<NoFrameHooks>();
  Node()->AddComponent<UpdateOnly>()->tag = "a";
  Node()->AddComponent<LateOnly>()->tag = "b";
  Node()->AddComponent<SelfDestroyer>();
  Node()->AddComponent<LateAndUpdate>()->tag = "c";
  Frames(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Update", "c.Update", "b.Late", "c.Late"}));
  // Emptied places are compacted at the end of a frame; the order holds.
  for (SceneNode* f : fillers) world.Destroy(f);
  Frames(1);
  Node()->AddComponent<UpdateOnly>()->tag = "d";
  g_calls.clear();
  Frames(1);
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"a.Update", "c.Update", "d.Update", "b.Late", "c.Late"}));
}

namespace {
// Adds an Update to a class without one, and does not name itself to the
// field registry: its Type() is its parent's.
class UnnamedWithUpdate : public LateOnly {
 public:
  void Update() override { g_calls.push_back(tag + ".Update"); }
};
}  // namespace

// What a class turned out not to have is kept per exact class: a subclass
// that adds the hook still gets it, also when made after the parent learnt.
TEST_F(BehaviourTest, SubclassThatAddsAHookKeepsItAfterItsParentClassLearntItHasNone) {
  Node()->AddComponent<LateOnly>()->tag = "parent";
  Frames(2);
  Node()->AddComponent<UnnamedWithUpdate>()->tag = "child";
  Node()->AddComponent<LateOnly>()->tag = "late";
  g_calls.clear();
  Frames(1);
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"child.Update", "parent.Late", "child.Late", "late.Late"}));
}
