#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoulFixture.h"
#include "engine/scene/TypeInfo.h"
#include "game/battle/effects/FloorBreakEffect.h"
#include "game/battle/effects/PS.h"
#include "game/battle/effects/PSBloodSlash.h"
#include "game/battle/effects/ParticleManager.h"
#include "game/battle/field/Decorations.h"

using engine::SceneNode;
using engine::Vec3;
using game::PlayerType;
using game::Soul;
using Type = game::SoulData::SoulType;

namespace {

// Adds a ParticleManager with two-second Upgrade and Crack templates to the soul battlefield.
class EffectsTest : public soultest::SoulTestBase {
 protected:
  game::ParticleManager* particles = nullptr;
  void SetUp() override {
    SoulTestBase::SetUp();
    SceneNode* node = Node("ParticleManager");
    particles = node->AddComponent<game::ParticleManager>();
    particles->UpgradeObj = PSTemplate("Upgrade", 2);
    particles->CrackObj = PSTemplate("Crack", 2);
  }
  SceneNode* PSTemplate(const char* name, float life) {
    SceneNode* t = Template(name);
    auto* system = t->AddComponent<engine::ParticleSystem>();
    // Off, so that a system found playing was started by the effect and not by its own activation.
    system->playOnAwake = false;
    auto* ps = t->AddComponent<game::PS>();
    ps->ps = system;
    ps->timeLife = life;
    return t;
  }
  Soul* Commander(Vec3 at) {
    Soul* soul = Spawn<Soul>(SoulTemplate<Soul>("Monster"), Record(Type::Commander, 5), nullptr,
                             PlayerType::Competitor);
    soul->SetPosition(at);
    return soul;
  }
};

// The first glow is 1.99 seconds old at the first check and 2.01 at the second, when the other is
// only 1.01. The second must be a different object because the first is still in use.
TEST_F(EffectsTest, EachUpgradeGlowLivesItsOwnTwoSeconds) {
  EXPECT_EQ(game::ParticleManager::Instance, particles);
  Soul* player = Commander({1, 2, 0});
  game::PS* first = particles->CreateUpgrade(player);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Position(), (Vec3{1, 2, 0}));
  EXPECT_TRUE(first->ps->IsPlaying());
  Advance(1);
  // Moving the commander between the two calls shows that a glow takes the position held at the
  // moment it is created.
  player->SetPosition({3, 2, 0});
  game::PS* second = particles->CreateUpgrade(player);
  ASSERT_NE(second, first);
  EXPECT_EQ(second->Position(), (Vec3{3, 2, 0}));
  Advance(0.99);
  EXPECT_TRUE(first->Node()->ActiveSelf());
  Advance(0.02);
  EXPECT_TRUE(Idle(first->Node()));
  EXPECT_FALSE(first->ps->IsPlaying());
  EXPECT_TRUE(second->Node()->ActiveSelf());
  Advance(1);
  EXPECT_TRUE(Idle(second->Node()));
}

TEST_F(EffectsTest, CrackAndUpgradeWithoutACommanderDoNothing) {
  EXPECT_EQ(particles->CreateUpgrade(nullptr), nullptr);
  EXPECT_EQ(particles->CreateCrack(nullptr), nullptr);
  // No pool entry for the template means that the null call returned before it spawned anything.
  EXPECT_EQ(pool->GetObjectPoolItem("Upgrade"), nullptr);
  game::PS* crack = particles->CreateCrack(Commander({0, -1, 0}));
  ASSERT_NE(crack, nullptr);
  EXPECT_EQ(crack->Node()->Name(), "Crack");
}

// An effect recycled early (a level reset) and spawned again keeps its new lifetime: the old
// pending recycle went with its first life.
TEST_F(EffectsTest, AnEffectRecycledEarlyCarriesNoPendingRecycle) {
  game::PS* glow = particles->CreateUpgrade(Commander({}));
  Advance(1.5);
  Vorn::VornObjectPoolFunc::Recycle(glow->Node());
  game::PS* again = particles->CreateUpgrade(Commander({}));
  // The test means something only if the pool hands back the same object, since a leftover timer
  // would sit on that one.
  ASSERT_EQ(again, glow);
  Advance(1.0);  // past the first life's end
  EXPECT_TRUE(again->Node()->ActiveSelf());
  // The second life is now 2.01 seconds old, counted from its own spawn and not from the first
  // one.
  Advance(1.01);
  EXPECT_TRUE(Idle(again->Node()));
}

TEST_F(EffectsTest, PlayingAgainRestartsTheLifetime) {
  game::PS* glow = particles->CreateUpgrade(Commander({}));
  Advance(1.5);
  // Play at 1.5 seconds moves the end from 2.0 to 3.5, so the glow is still active at 2.5 and gone
  // at 3.51.
  glow->Play();
  Advance(1.0);
  EXPECT_TRUE(glow->Node()->ActiveSelf());
  Advance(1.01);
  EXPECT_TRUE(Idle(glow->Node()));
}

TEST_F(EffectsTest, ALifetimeOfZeroStaysUntilRecycled) {
  // A timeLife of 0 means no automatic recycle, not an immediate one; the owner has to call
  // Recycle.
  particles->UpgradeObj = PSTemplate("Forever", 0);
  game::PS* glow = particles->CreateUpgrade(Commander({}));
  Advance(10);
  EXPECT_TRUE(glow->Node()->ActiveSelf());
  glow->Recycle();
  EXPECT_TRUE(Idle(glow->Node()));
}

TEST_F(EffectsTest, ABloodSlashScalesEverySystemAndComesBackAtNormalSize) {
  game::PSBloodSlash* big = game::PSBloodSlash::Create({2, 3, 0}, 5);
  ASSERT_NE(big, nullptr);
  // The template assigns only `ps`; the list is filled by the effect and holds that system, its
  // child and its grandchild.
  ASSERT_EQ(big->psList.size(), 3u);
  for (engine::ParticleSystem* system : big->psList)
    EXPECT_EQ(system->Node()->LocalScale(), (Vec3{5, 5, 5}));
  EXPECT_EQ(big->Position(), (Vec3{2, 3, 0}));
  EXPECT_TRUE(big->ps->IsPlaying());
  Advance(3.99);
  EXPECT_TRUE(big->Node()->ActiveSelf());
  // The template sets no lifetime, so the four seconds come from the effect's own code.
  Advance(0.02);
  EXPECT_TRUE(Idle(big->Node()));
  game::PSBloodSlash* small = game::PSBloodSlash::Create({0, 0, 0}, 1);
  // The same object returns from the pool, so the scale has to be set outright: multiplying would
  // leave it at 5 instead of 1.
  ASSERT_EQ(small, big);
  for (engine::ParticleSystem* system : small->psList)
    EXPECT_EQ(system->Node()->LocalScale(), (Vec3{1, 1, 1}));
}

TEST_F(EffectsTest, AFloorBreakBurstStaysThreeSeconds) {
  game::FloorBreakEffect* burst = game::FloorBreakEffect::Create({0, 4, 0});
  ASSERT_NE(burst, nullptr);
  // The fixture's template leaves `ps` unset, so the effect has to find the particle system on its
  // node by itself.
  ASSERT_NE(burst->ps.Get(), nullptr);
  EXPECT_TRUE(burst->ps->IsPlaying());
  EXPECT_EQ(burst->Position(), (Vec3{0, 4, 0}));
  Advance(2.99);
  EXPECT_TRUE(burst->Node()->ActiveSelf());
  Advance(0.02);
  EXPECT_TRUE(Idle(burst->Node()));
}

TEST_F(EffectsTest, RotateObjectTurnsAboutZOncePerPhysicsStep) {
  auto* spinner = Node("Coin")->AddComponent<game::RotateObject>();
  spinner->speed = 90;
  // Speed is in degrees per second: 90 for one second gives a quarter turn about z and none about
  // x.
  Advance(1);
  EXPECT_NEAR(spinner->Node()->LocalEulerAngles().z, 90, 0.5f);
  EXPECT_NEAR(spinner->Node()->LocalEulerAngles().x, 0, 1e-3f);
}

// Content names these fields; a rename would break every template silently.
TEST_F(EffectsTest, ContentFieldsAreRegisteredByTheirNames) {
  struct Case {
    const char* type;
    std::vector<const char*> fields;
  };
  const Case cases[] = {
      {"StatShow",
       {"textLabel", "WeaponColor", "MonsterColor", "timeAnimationFade", "timeAnimationReach"}},
      {"Chest", {"m_stateMachine", "PSCoin"}},
      {"Girl", {"m_stateMachine"}},
      {"Trap", {"timeAnimationHide"}},
      {"Weapon", {"timeAnimationHide"}},
      {"Key", {}},
      {"PS", {"ps", "timeLife"}},
      {"PSBloodSlash", {"ps"}},
      {"FloorBreakEffect", {"duration"}},
      {"ParticleManager", {"UpgradeObj", "CrackObj"}},
      {"RotateObject", {"speed"}},
      {"CoinObject", {}},
  };
  // A type with an empty field list is still checked: it must be registered under its name and be
  // creatable.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const engine::TypeInfo* type = engine::FindBehaviourType(c.type);
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->create, nullptr);
    for (const char* field : c.fields) EXPECT_NE(type->FindField(field), nullptr) << field;
  }
}

}  // namespace
