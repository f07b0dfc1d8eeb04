/*
 * Takes souls through spawning, collection and their return to the pool, and checks what each step
 * leaves on the soul, its record, its floor and the recording services. Spawn calls Init first and
 * then parents the soul to its floor, so these tests start from the state a floor would hand over.
 * Much of the behaviour runs on after the call that starts it, so a test checks the immediate
 * effects, steps time with Advance or Frames, and then checks the end state. Where a pooled copy
 * is reused, the test first confirms that it got the same object back, because only then can
 * leftovers of the earlier life show. A second fixture adds a small state machine for the chest
 * and the girl.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SoulFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "game/battle/souls/Chest.h"
#include "game/battle/souls/Girl.h"
#include "game/battle/souls/Key.h"
#include "game/battle/souls/Trap.h"
#include "game/battle/souls/Weapon.h"

using engine::Vec3;
using game::PlayerType;
using game::Soul;
using game::StatShow;
using soultest::TestFloor;
using Type = game::SoulData::SoulType;
using Op = game::SoulData::OperationType;

namespace {

// Compares axis by axis, so a failure names the component that is off. The tolerance bounds each
// axis by itself, not the distance between the points.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class SoulTest : public soultest::SoulTestBase {};

// The soul holds the record's address, so that address must stay valid while other records are
// added. Record appends to a deque, which does not move the elements it already has.
TEST_F(SoulTest, InitKeepsTheFloorsRecordNotACopy) {
  TestFloor* floor = MakeFloor();
  game::SoulData* record = Record(Type::Commander, 12, Op::None, 1, 4);
  Soul* soul = Spawn<Soul>(SoulTemplate<Soul>("Monster"), record, floor, PlayerType::Competitor);
  EXPECT_EQ(soul->GetSoulData(), record);
  EXPECT_EQ(soul->Floor(), floor);
  EXPECT_EQ(soul->GetPlayerType(), PlayerType::Competitor);
  EXPECT_FALSE(soul->Dead());
  EXPECT_EQ(soul->GetSoulType(), Type::Commander);
  soul->SetStat(30);
  soul->SetPositionIndex(5);
  EXPECT_EQ(record->stat, 30);
  EXPECT_EQ(record->PositionIndex, 5);
  record->stat = 31;  // and the other way: the soul reads the record
  EXPECT_EQ(soul->Stat(), 31);
}

// Without a record the getters fall back to None, 0 and -1, and Init must cope with a null floor
// as well.
TEST_F(SoulTest, ASoulWithoutARecordIsEmptyAndSafe) {
  Soul* soul = Spawn<Soul>(SoulTemplate<Soul>("Monster"), nullptr, nullptr, PlayerType::None);
  EXPECT_EQ(soul->GetSoulType(), Type::None);
  EXPECT_EQ(soul->GetOperationType(), Op::None);
  EXPECT_EQ(soul->Stat(), 0);
  EXPECT_EQ(soul->PositionIndex(), -1);
  // There is nothing to write to, so both setters must return quietly; the stat still reads 0
  // afterwards, not 5.
  soul->SetPositionIndex(2);
  soul->SetStat(5);
  EXPECT_EQ(soul->Stat(), 0);
  EXPECT_EQ(soul->GetStatShow(), nullptr);
}

// Whether a soul gets a label is settled in Init from the record's stat at that moment. SetStat
// then moves the record from 0 to 9 without making one, so callers must accept a null GetStatShow
// on a soul with a positive stat.
TEST_F(SoulTest, AStatOfZeroMakesNoLabelEvenWhenItGrowsLater) {
  Soul* soul = Spawn<Soul>(SoulTemplate<Soul>("Monster"), Record(Type::Commander, 0), nullptr,
                           PlayerType::Competitor);
  EXPECT_EQ(soul->GetStatShow(), nullptr);
  soul->SetStat(9);
  EXPECT_EQ(soul->Stat(), 9);
  EXPECT_EQ(soul->GetStatShow(), nullptr);
}

// The product is taken per axis: a collider of 1, 2, 3 under a scale of 2, 0.5, 1 gives 2, 1, 3.
TEST_F(SoulTest, SizeIsTheColliderTimesTheOwnScale) {
  Soul* soul = Spawn<Soul>(SoulTemplate<Soul>("Monster", {1, 2, 3}), Record(Type::Commander, 1),
                           nullptr, PlayerType::Competitor);
  soul->SetLocalScale({2, 0.5f, 1});
  ExpectNear(soul->Size(), {2, 1, 3});
}

// The label's height may fall anywhere in a band, so eight bosses are sampled instead of comparing
// one exact value. Each uses a template name of its own.
TEST_F(SoulTest, TheLabelStandsOverTheSoulInFrontOfTheScene) {
  TestFloor* floor = MakeFloor("Floor", {4, 1, 0});
  for (int i = 0; i < 8; ++i) {
    Soul* soul = Spawn<Soul>(SoulTemplate<Soul>(("Boss" + std::to_string(i)).c_str()),
                             Record(Type::Boss, 100), floor, PlayerType::Competitor);
    StatShow* label = soul->GetStatShow();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Parent(), soul->Node());
    // The template's collider is 2 high, so the local height must lie between 2.3 and 2.5, with a
    // little slack for float rounding.
    EXPECT_GE(label->LocalPosY(), 2 + 0.3f - 1e-4f);
    EXPECT_LE(label->LocalPosY(), 2 + 0.5f + 1e-4f);
    EXPECT_NEAR(label->PosZ(), -2, 1e-5f);
    ExpectNear(label->Node()->LossyScale(), {0.8f, 1, 1});
  }
}

TEST_F(SoulTest, AWeaponStandsByItsCentreWithItsLabelAboveIt) {
  TestFloor* floor = MakeFloor("Floor", {0, 10, 0});
  engine::SceneNode* templ = SoulTemplate<game::Weapon>("Sword", {1, 3, 1});
  auto* weapon = Spawn<game::Weapon>(templ, Record(Type::Weapon, 2, Op::Multiplication), floor,
                                     PlayerType::Weapon);
  EXPECT_NEAR(weapon->LocalPosY(), 1.5f, 1e-5f);
  ASSERT_NE(weapon->GetStatShow(), nullptr);
  EXPECT_NEAR(weapon->GetStatShow()->LocalPosY(), 0.3f + 1.5f, 1e-5f);
  EXPECT_EQ(TextOf(weapon->GetStatShow()), "x2");
}

// A shield is collected through the Weapon behaviour too, but it must not hand a weapon to the
// services; only the Weapon case expects an entry.
TEST_F(SoulTest, TrapsAndWeaponsShrinkAwayAndComeBackWhole) {
  struct Case {
    Type type;
    int weaponsGiven;
  };
  for (Case c : {Case{Type::Trap, 0}, Case{Type::Weapon, 1}, Case{Type::Shield, 0}}) {
    SCOPED_TRACE(std::string(game::ToString(c.type)));
    // Assigning a fresh value clears the counters but keeps the object's address, so the
    // registration made in SetUp still points at it.
    services = {};
    TestFloor* floor = MakeFloor();
    bool trap = c.type == Type::Trap;
    engine::SceneNode* templ =
        trap ? SoulTemplate<game::Trap>("Spikes") : SoulTemplate<game::Weapon>("Axe");
    // The id 4 is what the services must receive when a weapon is collected.
    game::SoulData* record = Record(c.type, 3, Op::Summation, 4);
    Soul* soul = trap
                     ? static_cast<Soul*>(Spawn<game::Trap>(templ, record, floor, PlayerType::Trap))
                     : Spawn<game::Weapon>(templ, record, floor, PlayerType::Weapon);
    StatShow* label = soul->GetStatShow();
    ASSERT_NE(label, nullptr);
    if (trap)
      static_cast<game::Trap*>(soul)->Collect();
    else
      static_cast<game::Weapon*>(soul)->Collect();
    // All of this holds at once, before any time passes: the soul is dead, off its floor's list
    // and without its label, and the completion check has run. Only the shrinking is left for
    // later frames.
    EXPECT_TRUE(soul->Dead());
    EXPECT_TRUE(floor->souls.empty());
    EXPECT_EQ(soul->GetStatShow(), nullptr);
    EXPECT_EQ(services.checks, 1);
    EXPECT_EQ(services.weapons.size(), std::size_t(c.weaponsGiven));
    if (c.weaponsGiven) {
      EXPECT_EQ(services.weapons[0], 4);
    }
    // Together the two waits pin the shrink to about half a second: still active but small at
    // 0.49, back in the pool by 0.51.
    Advance(0.49);
    EXPECT_TRUE(soul->Node()->ActiveSelf());
    EXPECT_LT(soul->LocalScaleX(), 0.4f);
    Advance(0.02);
    EXPECT_TRUE(Idle(soul->Node()));
    EXPECT_TRUE(Idle(label->Node()));
    EXPECT_EQ(soul->GetSoulData(), nullptr);  // the level copy may go; nothing points into it
    // The next life starts whole, even though it never went through ResetAll.
    Soul* again = trap ? static_cast<Soul*>(
                             Spawn<game::Trap>(templ, Record(c.type, 1), floor, PlayerType::Trap))
                       : Spawn<game::Weapon>(templ, Record(c.type, 1), floor, PlayerType::Weapon);
    EXPECT_EQ(again, soul);
    ExpectNear(again->LocalScale(), {1, 1, 1});
    // A full second is longer than the shrink, so a leftover of the old one would change the scale
    // or hide the node by now.
    Advance(1);
    ExpectNear(again->LocalScale(), {1, 1, 1});
    EXPECT_TRUE(again->Node()->ActiveSelf());
  }
}

// Recycled by someone else halfway through its shrink: the next life neither shrinks nor vanishes.
TEST_F(SoulTest, ATrapRecycledMidHideStartsItsNextLifeClean) {
  TestFloor* floor = MakeFloor();
  engine::SceneNode* templ = SoulTemplate<game::Trap>("Spikes");
  auto* trap =
      Spawn<game::Trap>(templ, Record(Type::Trap, 2, Op::Subtraction), floor, PlayerType::Trap);
  trap->Collect();
  // This is half of the shrink, so the scale is already below one and the step that returns the
  // trap to the pool is still to come.
  Advance(0.25);
  Vorn::VornObjectPoolFunc::Recycle(trap->Node());
  auto* again =
      Spawn<game::Trap>(templ, Record(Type::Trap, 6, Op::Subtraction), floor, PlayerType::Trap);
  // The rest proves something only if the pool hands back the same copy; a fresh one would pass
  // whatever the old life left behind.
  ASSERT_EQ(again, trap);
  Advance(1);
  ExpectNear(again->LocalScale(), {1, 1, 1});
  EXPECT_TRUE(again->Node()->ActiveSelf());
  EXPECT_FALSE(again->Dead());
  ASSERT_NE(again->GetStatShow(), nullptr);
  EXPECT_EQ(TextOf(again->GetStatShow()), "-6");
}

TEST_F(SoulTest, AKeyOpensTheFirstLockedFloorAndASecondKeyIsOnlyUsedUp) {
  TestFloor* own = MakeFloor("Own", {0, 0, 0});
  TestFloor* open = MakeFloor("Open", {5, 0, 0});
  TestFloor* locked = MakeFloor("Locked", {5, 4, 0});
  TestFloor* lockedLater = MakeFloor("LockedLater", {9, 4, 0});
  locked->locked = lockedLater->locked = true;
  // The order matters, as the key takes the first locked floor: Open is passed over, Locked is
  // chosen and LockedLater must keep its lock.
  services.enemyFloors = {open, locked, lockedLater};
  engine::SceneNode* templ = SoulTemplate<game::Key>("Key");
  auto* first = Spawn<game::Key>(templ, Record(Type::Key, 0), own, PlayerType::Key);
  auto* second =
      Spawn<game::Key>(templ, Record(Type::Key, 0, Op::None, 0, 4), own, PlayerType::Key);
  first->Collect();
  EXPECT_TRUE(first->Dead());
  EXPECT_EQ(services.checks, 1);
  // The key is dead and counted from the moment it is collected, but the door opens only on
  // arrival. At 0.29 seconds it is within 0.05 of the floor and the lock still holds; by 0.31 the
  // lock is gone and the key is pooled.
  Advance(0.29);
  EXPECT_TRUE(locked->locked);
  ExpectNear(first->Position(), locked->Position(), 0.05f);
  Advance(0.02);
  EXPECT_FALSE(locked->locked);
  EXPECT_TRUE(lockedLater->locked);
  EXPECT_TRUE(Idle(first->Node()));
  ASSERT_EQ(own->souls.size(), 1u);
  EXPECT_EQ(own->souls[0], second);
  // Only the far floor is locked now: the second flies there.
  locked->locked = false;
  lockedLater->locked = false;
  // With both locks cleared no floor qualifies, so this key has no flight and nothing sends it to
  // the pool. It still counts as collected and still triggers a completion check.
  second->Collect();
  EXPECT_TRUE(second->Dead());
  Advance(1);
  EXPECT_TRUE(second->Node()->ActiveSelf());
  EXPECT_EQ(own->souls.size(), 1u);  // used up, left for the floor's reset
  EXPECT_EQ(services.checks, 2);
}

// A reset while the key is in the air: the flight must not land in the key's next life.
TEST_F(SoulTest, AKeyResetInFlightNeverLands) {
  TestFloor* own = MakeFloor("Own");
  TestFloor* locked = MakeFloor("Locked", {3, 3, 0});
  locked->locked = true;
  services.enemyFloors = {locked};
  engine::SceneNode* templ = SoulTemplate<game::Key>("Key");
  auto* key = Spawn<game::Key>(templ, Record(Type::Key, 0), own, PlayerType::Key);
  key->Collect();
  // The flight takes about 0.3 seconds, so the reset falls well inside it.
  Advance(0.1);
  key->ResetAndRemoveSelf();
  // Emptied by hand, so the size check at the end counts the reborn key alone.
  own->souls.clear();
  auto* reborn = Spawn<game::Key>(templ, Record(Type::Key, 0), own, PlayerType::Key);
  ASSERT_EQ(reborn, key);
  engine::Vec3 at = reborn->Position();
  Advance(1);
  EXPECT_TRUE(locked->locked);
  EXPECT_FALSE(reborn->Dead());
  EXPECT_TRUE(reborn->Node()->ActiveSelf());
  ExpectNear(reborn->Position(), at);
  EXPECT_EQ(own->souls.size(), 1u);
}

TEST_F(SoulTest, ResetAndRemoveSelfEmptiesTheSoulAndPoolsIt) {
  TestFloor* floor = MakeFloor();
  Soul* soul = Spawn<Soul>(SoulTemplate<Soul>("Monster"), Record(Type::Commander, 8), floor,
                           PlayerType::Competitor);
  // Taken before the reset, since the soul lets go of its label there and could not be asked for
  // it afterwards.
  StatShow* label = soul->GetStatShow();
  soul->SetLocalScale({3, 3, 3});
  soul->ResetAndRemoveSelf();
  EXPECT_EQ(soul->GetSoulData(), nullptr);
  EXPECT_EQ(soul->GetPlayerType(), PlayerType::None);
  EXPECT_EQ(soul->Floor(), nullptr);
  EXPECT_FALSE(soul->Dead());
  ExpectNear(soul->LocalScale(), {1, 1, 1});
  EXPECT_TRUE(Idle(soul->Node()));
  // The soul is pooled at once, but its label fades for about 0.3 seconds first and goes back on
  // its own.
  Advance(0.31);
  EXPECT_TRUE(Idle(label->Node()));
}

TEST_F(SoulTest, AChestOpensOnceAndCountsOnce) {
  TestFloor* floor = MakeFloor();
  engine::SceneNode* templ = SoulTemplate<game::Chest>("Chest");
  // The particles go onto the template before Spawn, so the copy comes with them; the checks read
  // the copy's PSCoin, not this pointer. With playOnAwake off, their playing later can only come
  // from the opening.
  auto* coins = world.CreateNode("Coins", templ)->AddComponent<engine::ParticleSystem>();
  coins->playOnAwake = false;
  templ->GetComponent<game::Chest>()->PSCoin = coins;
  auto* chest = Spawn<game::Chest>(templ, Record(Type::Chest, 0), floor, PlayerType::Chest);
  EXPECT_FALSE(chest->PSCoin->IsPlaying());
  chest->Collect();
  // The second call must change nothing: one haptic and one trash entry stand for both.
  chest->Collect();
  EXPECT_TRUE(chest->Dead());
  EXPECT_EQ(services.haptics.size(), 1u);
  EXPECT_EQ(services.haptics[0], engine::HapticPattern::MediumImpact);
  EXPECT_EQ(floor->souls.size(), 1u);  // stays, open
  EXPECT_EQ(catalogue->trashObjects.size(), 1u);
  EXPECT_EQ(services.checks, 0);                      // the count waits for the lid
  for (int i = 0; i < 5; ++i) chest->OpenComplete();  // a looping open state, frame after frame
  EXPECT_EQ(services.checks, 1);
  EXPECT_TRUE(chest->IsOpen());
  EXPECT_TRUE(chest->PSCoin->IsPlaying());
  // The next life opens again.
  chest->ResetAndRemoveSelf();
  floor->souls.clear();
  auto* again = Spawn<game::Chest>(templ, Record(Type::Chest, 0), floor, PlayerType::Chest);
  EXPECT_EQ(again, chest);
  EXPECT_FALSE(again->IsOpen());
  again->Collect();
  again->OpenComplete();
  // One check for each life: reuse clears the opened state but not the services' counter.
  EXPECT_EQ(services.checks, 2);
}

TEST_F(SoulTest, AGirlIsSavedOnceAndNeverShowsANumber) {
  TestFloor* floor = MakeFloor();
  // The stat of 5 matters here, because a zero stat would leave out the label for any soul and
  // prove nothing about girls.
  auto* girl = Spawn<game::Girl>(SoulTemplate<game::Girl>("Girl"), Record(Type::Girl, 5), floor,
                                 PlayerType::Girl);
  EXPECT_EQ(girl->GetStatShow(), nullptr);
  girl->SaveGirl();
  girl->SaveGirl();
  EXPECT_TRUE(girl->Dead());
  EXPECT_EQ(services.haptics.size(), 1u);
  EXPECT_EQ(floor->souls.size(), 1u);
  EXPECT_EQ(catalogue->trashObjects.size(), 1u);
}

TEST_F(SoulTest, DestroySelfDestroysWithoutThePool) {
  Soul* soul = Spawn<Soul>(SoulTemplate<Soul>("Monster"), Record(Type::Commander, 4), nullptr,
                           PlayerType::Competitor);
  // The reference reads as empty once its node is destroyed, so it can be tested where a plain
  // pointer would dangle. The frame that follows lets the destruction take effect.
  engine::Ref<engine::SceneNode> node(soul->Node());
  soul->DestroySelf();
  Frames(1);
  EXPECT_FALSE(node);
}

}  // namespace

namespace {

class SoulAnimationTest : public soultest::SoulTestBase {
 protected:
  // Idle <-> Open on the bool "Open", and a "Dance" state.
  static std::shared_ptr<engine::AnimatorController> Machine() {
    auto machine = std::make_shared<engine::AnimatorController>();
    int open = machine->AddParameter("Open", engine::AnimatorParameterType::Bool);
    int idle = machine->AddState("Idle");
    int opened = machine->AddState("Open");
    machine->AddState("Dance");
    // This is the machine's only transition. Nothing leads back to Idle or into Dance, so a soul
    // that reaches either must have put the machine there directly.
    machine->AddTransition(idle, opened)
        .conditions.push_back({open, engine::ConditionMode::True, 0});
    machine->SortTransitions();
    return machine;
  }
  template <class T>
  T* WithMachine(const char* name, Type type, PlayerType side) {
    engine::SceneNode* templ = SoulTemplate<T>(name);
    templ->AddComponent<engine::Animator>();
    T* soul = Vorn::VornObjectPoolFunc::Sqawn<T>(templ);
    // The type of soul depends on T, so the template keyword is needed for this call to parse.
    auto* animator = soul->Node()->template GetComponent<engine::Animator>();
    animator->SetController(Machine());
    soul->m_stateMachine = animator;
    // Init comes last because it drives the state machine, which must have its controller and be
    // assigned by then. The zero stat keeps a label out of these tests.
    soul->Init(Record(type, 0), nullptr, side);
    return soul;
  }
};

TEST_F(SoulAnimationTest, AChestLiftsItsLidAndComesBackClosed) {
  auto* chest = WithMachine<game::Chest>("Chest", Type::Chest, PlayerType::Chest);
  engine::Animator* machine = chest->m_stateMachine.Get();
  EXPECT_TRUE(machine->IsInState("Idle"));
  EXPECT_FALSE(machine->GetBool("Open"));
  chest->Collect();
  EXPECT_TRUE(machine->GetBool("Open"));
  // Collect only sets the bool; the machine follows the transition as frames run.
  Frames(3);
  EXPECT_TRUE(machine->IsInState("Open"));
  // Set up again with no reset and no frame in between, so Init alone must clear the bool and
  // force Idle. Clearing the bool would not be enough, as no transition leaves Open.
  chest->Init(Record(Type::Chest, 0), nullptr, PlayerType::Chest);
  EXPECT_FALSE(machine->GetBool("Open"));
  EXPECT_TRUE(machine->IsInState("Idle"));
}

TEST_F(SoulAnimationTest, AGirlDancesOnWinAndIgnoresOtherPoses) {
  auto* girl = WithMachine<game::Girl>("Girl", Type::Girl, PlayerType::Girl);
  engine::Animator* machine = girl->m_stateMachine.Get();
  EXPECT_TRUE(machine->IsInState("Idle"));
  // Attack and Cry have no effect on a girl, while Idle is obeyed even out of Dance. The pose
  // changes within the call, so no frames are needed.
  girl->SetAnimation(game::AnimationType::Attack);
  EXPECT_TRUE(machine->IsInState("Idle"));
  girl->SaveGirl();
  EXPECT_TRUE(machine->IsInState("Dance"));
  girl->SetAnimation(game::AnimationType::Cry);
  EXPECT_TRUE(machine->IsInState("Dance"));
  girl->SetAnimation(game::AnimationType::Idle);
  EXPECT_TRUE(machine->IsInState("Idle"));
}

}  // namespace
