/*
 * Checks a single floor: where its souls stand, which one is the target, how the door and
 * colliders behave, and what goes back to the pool with it. Build makes a one-floor castle outside
 * any level, and the tests question the floor it returns. The last two tests remove a floor and
 * build another, relying on the pool to hand out the same node again, so that anything left over
 * from the first life would show in the second.
 */
#include <gtest/gtest.h>

#include "FieldFixture.h"
#include "game/battle/souls/Chest.h"
#include "game/battle/souls/Commander.h"
#include "game/battle/souls/Girl.h"
#include "game/battle/souls/Trap.h"

namespace fieldtest {
namespace {

using game::Floor;

class FloorTest : public FieldTest {
 protected:
  Floor* Build(std::vector<SoulData> souls, bool locked = false) {
    // The records live in a deque because adding at its end leaves references to earlier elements
    // valid. A test can therefore build several floors while each castle still points at its own
    // record.
    auto& record = records.emplace_back(CastleOf({std::move(souls)}));
    record.floors[0].isDoorLocked = locked;
    return FloorAt(BuildCastle(record), 0);
  }
  static std::vector<SoulType> Types(const Floor* f) {
    std::vector<SoulType> out;
    for (const auto& s : f->Souls()) out.push_back(s->GetSoulType());
    return out;
  }
};

TEST_F(FloorTest, SoulsAreSortedBySlotAndTheFirstLivingOneIsTheTarget) {
  Floor* f =
      Build({Soul(SoulType::Weapon, 3, 5, Op::Multiplication, 0), Soul(SoulType::Commander, 4, 3),
             Soul(SoulType::Trap, 2, 4, Op::Subtraction, 0)});
  // No weapon templates without a shop: the weapon spawns nothing.
  EXPECT_EQ(Types(f), (std::vector<SoulType>{SoulType::Commander, SoulType::Trap}));
  // The records came in slot order 5, 3, 4. After sorting, the commander in slot 3 leads the list
  // and is the target.
  EXPECT_EQ(f->GetTargetForPlayer(), f->GetSoulAt(0));
  for (int i = 0; i < f->SoulCount(); ++i) {
    game::Soul* s = f->GetSoulAt(i);
    EXPECT_EQ(s->Node()->Parent(), f->Node());
    EXPECT_FLOAT_EQ(s->LocalPosX(), f->GetSoulLocalPosition(s->PositionIndex()).x);
  }
}

TEST_F(FloorTest, SlotsSpreadOverTheWidth) {
  Floor* f = Build({});
  struct Case {
    int slot;
    // With a width of 7 the position is the slot minus 3: slot 0 stands at -3, slot 4 at 1 and
    // slot 6 at 3.
    float x;
  } cases[] = {{0, -3}, {3, 0}, {6, 3}, {4, 1}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(f->GetSoulLocalPosition(c.slot).x, c.x) << c.slot;
}

TEST_F(FloorTest, ABossStandsInTheMiddleAndClosesTheFloorToDrops) {
  Floor* f = Build({Soul(SoulType::Boss, 50, 5)});
  game::Soul* boss = f->GetSoulAt(0);
  // The record asks for slot 5, which would be x = 2, but a boss is placed at the centre whatever
  // its slot.
  EXPECT_FLOAT_EQ(boss->LocalPosX(), 0);
  EXPECT_TRUE(f->haveBoss());
  EXPECT_FALSE(f->boxCollider->Enabled());
  EXPECT_FALSE(f->walls[0]->ActiveSelf());
  EXPECT_FALSE(f->WallNormal->ActiveSelf());
  EXPECT_FALSE(f->WallTop->ActiveSelf());
  EXPECT_EQ(f->GetBoss(), boss);

  // A commander later in the list opens it again.
  Floor* g = Build({Soul(SoulType::Boss, 50, 3), Soul(SoulType::Commander, 5, 5)});
  EXPECT_TRUE(g->boxCollider->Enabled());
}

TEST_F(FloorTest, ACollectedChestStaysListedButIsNoTarget) {
  Floor* f = Build({Soul(SoulType::Chest, 0, 3)});
  f->GetAndCheckNextChest()->Collect();
  // Unlike a dead commander, a collected chest is still counted, so the target search has to pass
  // over it.
  EXPECT_EQ(f->SoulCount(), 1);
  EXPECT_EQ(f->GetTargetForPlayer(), nullptr);
  EXPECT_EQ(f->GetAndCheckNextChest(), nullptr);
}

TEST_F(FloorTest, GirlsAndChestsChainOnlyWhileTheyComeFirst) {
  Floor* f = Build({Soul(SoulType::Girl, 0, 3), Soul(SoulType::Chest, 0, 4)});
  game::Girl* girl = f->GetAndCheckNextGirl();
  ASSERT_NE(girl, nullptr);
  // The chest in slot 4 is hidden behind the girl in slot 3 until she is saved; after that the
  // chest comes first.
  EXPECT_EQ(f->GetAndCheckNextChest(), nullptr);
  girl->SaveGirl();
  EXPECT_EQ(f->GetAndCheckNextGirl(), nullptr);
  EXPECT_NE(f->GetAndCheckNextChest(), nullptr);
}

TEST_F(FloorTest, AnEnemyCanBeAttackedOnlyWhenFirstWeakerAndNoBoss) {
  struct Case {
    SoulType type;
    float stat;
    // The attacker has 10. An equal 10 is refused and 9.5 accepted, while a boss is refused even
    // at 1.
    bool attackable;
  } cases[] = {{SoulType::Commander, 10, false},
               {SoulType::Commander, 9.5f, true},
               {SoulType::Boss, 1, false},
               {SoulType::Chest, 0, false}};
  for (const Case& c : cases) {
    Floor* f = Build({Soul(c.type, c.stat, 3)});
    EXPECT_EQ(f->GetTargetCanAttack(10) != nullptr, c.attackable) << c.stat;
  }
  EXPECT_EQ(Build({})->GetTargetCanAttack(10), nullptr);
}

TEST_F(FloorTest, CountsSkipTheDeadAndTheDoorFollowsItsRecord) {
  Floor* f = Build({Soul(SoulType::Commander, 5, 3), Soul(SoulType::Commander, 6, 4)}, true);
  EXPECT_TRUE(f->isDoorLocked());
  EXPECT_EQ(f->GetSoulCountAt(SoulType::Commander), 2);
  static_cast<game::Commander*>(f->GetSoulAt(0))->OnDamage(100);
  EXPECT_EQ(f->GetSoulCountAt(SoulType::Commander), 1);
  EXPECT_EQ(f->SoulCount(), 1);  // the dead leave the list
  f->SetIsDoorLocked(false);
  EXPECT_FALSE(f->isDoorLocked());
  // A record that sets no lock gives an open door.
  EXPECT_FALSE(Build({})->isDoorLocked());
}

TEST_F(FloorTest, ARecycledFloorCarriesNoMoveIntoItsNextLife) {
  Floor* f = Build({});
  SceneNode* node = f->Node();
  f->TranslateY(10, 0.2f);
  // Stops a quarter of the way into the 0.2 s move, so the floor is removed with the move still
  // pending.
  Advance(0.05);
  f->ResetAndRemoveSelf();
  Floor* again = Build({});
  // The check means something only if the pool returned the same node, so the test stops here
  // otherwise.
  ASSERT_EQ(again->Node(), node);
  float y = again->LocalPosY();
  // Longer than the whole old move, so a leftover one would have shifted the floor by now.
  Advance(0.3);
  EXPECT_FLOAT_EQ(again->LocalPosY(), y);
}

// A trap used just before its floor leaves (a break, a reset) is still shrinking away: the
// floor hands it back to the pool, where the next trap is drawn from, instead of carrying it
// into its own next life.
TEST_F(FloorTest, ATrapStillHidingGoesBackToThePoolWithItsFloor) {
  Floor* f =
      Build({Soul(SoulType::Trap, 2, 3, Op::Subtraction, 0), Soul(SoulType::Commander, 4, 4)});
  auto* trap = static_cast<game::Trap*>(f->GetSoulAt(0));
  // The nodes are noted before the reset, because afterwards the floor's list can no longer be
  // used to find them.
  SceneNode* trapNode = trap->Node();
  SceneNode* floorNode = f->Node();
  SceneNode* commanderNode = f->GetSoulAt(1)->Node();
  trap->Collect();
  Advance(0.1);
  // The case depends on the trap being caught midway; had it finished shrinking, the reset would
  // have nothing to hand back.
  ASSERT_TRUE(trap->Hiding());
  f->ResetAndRemoveSelf();
  // The commander goes back to its pool as well, fresh for the next spawn.
  EXPECT_TRUE(InPool(commanderNode));
  Advance(1);
  EXPECT_FALSE(trap->Hiding());
  EXPECT_FALSE(trapNode->ActiveSelf());
  EXPECT_NE(trapNode->Parent(), floorNode);

  Floor* again = Build({Soul(SoulType::Trap, 7, 4, Op::Subtraction, 0)});
  ASSERT_EQ(again->Node(), floorNode);
  EXPECT_EQ(again->GetSoulAt(0)->Node(), trapNode);  // the pool's own trap, reused
  int souls = 0;
  // Counts the children that carry a soul. An old trap still attached to the recycled floor would
  // make it two instead of one.
  for (std::size_t i = 0; i < floorNode->ChildCount(); ++i)
    souls += floorNode->Child(i)->GetComponent<game::Soul>() != nullptr;
  EXPECT_EQ(souls, 1);
}

}  // namespace
}  // namespace fieldtest
