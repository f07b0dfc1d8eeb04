/*
 * Plays out pickups, duels, runs, attack animation and floor changes for fighters on a level built
 * in code. Each test calls Play first, which gives the map one enemy castle and fetches the player
 * from it. The test then acts on the souls directly and, where an effect takes time, steps the
 * world with Advance. Results are read from the souls, from the map's castles and from the shared
 * flow recorder, which hears the map's signals. Floors count from the bottom, so index 0 is the
 * lowest one left in the castle.
 */
#include <gtest/gtest.h>

#include "FieldFixture.h"
#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "game/battle/souls/Commander.h"
#include "game/battle/souls/Player.h"
#include "game/battle/souls/StateBehaviours.h"
#include "game/battle/souls/Trap.h"
#include "game/battle/souls/Weapon.h"

namespace fieldtest {
namespace {

using game::Commander;
using game::Floor;
using game::Player;

class CommanderTest : public FieldTest {
 protected:
  // The player on the tower, one enemy castle with the given floors.
  void Play(std::vector<std::vector<SoulData>> floors, float power = 10) {
    game::LevelData level;
    level.Castles.push_back(CastleOf(std::move(floors)));
    level.PlayerStat = static_cast<int>(power);
    map->Init(std::move(level));
    player = map->GetPlayer();
    // The level record takes a whole number, so a fractional power is set on the player
    // afterwards: 9.5 would enter the level as 9 and then be raised to 9.5.
    if (power != static_cast<int>(power)) player->SetStat(power, false);
  }
  Floor* EnemyFloor(int i) const { return FloorAt(map->GetCometitorCastleAt(0), i); }
  template <class T>
  T* SoulOn(int floor, int index = 0) const {
    // The cast gives null when the soul at that index has another type, and callers use the result
    // unchecked. The index is a place in the floor's list, not a slot.
    return dynamic_cast<T*>(EnemyFloor(floor)->GetSoulAt(index));
  }
  Player* player = nullptr;
};

// Each row applies one item to a fresh player. A fatal trap leaves the power as it was: 10 against
// 10 dies and still shows 10, while 11 against 10 survives with 1.
TEST_F(CommanderTest, PowerOperationsOfWeaponsAndTraps) {
  struct Case {
    SoulType type;
    Op op;
    float w;
    float before, after;
    bool dies;
  } cases[] = {
      {SoulType::Shield, Op::Multiplication, 3, 10, 30, false},
      {SoulType::Shield, Op::Summation, 5, 10, 15, false},
      {SoulType::Shield, Op::Division, 2, 10, 5, false},
      {SoulType::Shield, Op::Subtraction, 4, 10, 6, false},
      {SoulType::Shield, Op::None, 4, 10, 10, false},
      {SoulType::Shield, Op::Division, 0, 10, 10, false},  // no NaN or infinity
      {SoulType::Trap, Op::Division, 2, 10, 5, false},
      {SoulType::Trap, Op::Division, 0, 10, 10, false},
      {SoulType::Trap, Op::Subtraction, 10, 10, 10, true},  // 10 is at least 10
      {SoulType::Trap, Op::Subtraction, 10, 11, 1, false},
      {SoulType::Trap, Op::Multiplication, 3, 10, 10, false},
  };
  for (const Case& c : cases) {
    Play({{Soul(c.type, c.w, 5, c.op, 0)}}, c.before);
    // The recorder outlives a single row, so a loss from an earlier fatal trap has to be cleared
    // before the next one is judged.
    flow.results.clear();
    game::Soul* item = EnemyFloor(0)->GetSoulAt(0);
    if (c.type == SoulType::Trap)
      player->CollectTrap(dynamic_cast<game::Trap*>(item));
    else
      player->CollectWeapon(dynamic_cast<game::Weapon*>(item));
    EXPECT_FLOAT_EQ(player->Stat(), c.after) << static_cast<int>(c.op) << " " << c.w;
    EXPECT_EQ(player->Dead(), c.dies);
    EXPECT_EQ(flow.results, c.dies ? std::vector<bool>{false} : std::vector<bool>{});
    // The next Play builds a new level on the same map, so the old field is cleared first.
    map->ResetAll();
    Frames(1);
  }
}

TEST_F(CommanderTest, ADeathIsReportedAsALossBeforeTheQuestCheck) {
  // Both handlers write to one list, so the comparison checks order as well as number. They are
  // connected before Play, which shows that building the level raises neither signal.
  std::vector<std::string> calls;
  auto check = map->questChanged.Connect([&calls] { calls.push_back("check"); });
  auto loss = map->playerFell.Connect([&calls] { calls.push_back("loss"); });
  Play({{Soul(SoulType::Commander, 10, 5)}});
  player->OnDamage(10);
  EXPECT_EQ(calls, (std::vector<std::string>{"loss", "check"}));
  // The handlers capture a local list by reference, and TearDown still resets the map after that
  // list is gone, so they must be disconnected here.
  map->questChanged.Disconnect(check);
  map->playerFell.Disconnect(loss);
}

TEST_F(CommanderTest, AWonDuelAddsTheEnemysPowerAndTheEnemyGoesBackToThePoolLater) {
  Play({{Soul(SoulType::Commander, 7, 5)}}, 12);
  auto* enemy = SoulOn<Commander>(0);
  // Held from before the duel, so that the node can still be examined after the enemy has left its
  // floor.
  engine::Ref<SceneNode> enemyNode(enemy->Node());
  int done = 0;
  player->AttackDone().Connect([&] { ++done; });
  player->Attack(enemy);
  // Called by hand in place of the animation. The winner gains the loser's power: 12 + 7 = 19.
  player->AttackComplete();
  EXPECT_FLOAT_EQ(player->Stat(), 19);
  EXPECT_TRUE(enemy->Dead());
  EXPECT_EQ(enemy->Node()->Parent(), nullptr);  // lies apart from the castle
  EXPECT_EQ(catalogue->trashObjects.size(), 1u);
  EXPECT_EQ(done, 1);  // the duel's script goes on from here
  EXPECT_GE(flow.checks, 1);
  // The two steps straddle five seconds: at 4.9 the body still lies active, at 5.1 it is back in
  // the pool.
  Advance(4.9);
  EXPECT_TRUE(enemyNode->ActiveSelf());
  Advance(0.2);
  ASSERT_TRUE(enemyNode);  // pooled, not destroyed: the next level's commander is this one
  EXPECT_TRUE(InPool(enemyNode.Get()));
  EXPECT_EQ(enemy->GetSoulData(), nullptr);
  EXPECT_TRUE(catalogue->trashObjects.empty());
}

TEST_F(CommanderTest, DamageKillsAtEqualPowerAndNeverLowersASurvivor) {
  Play({{Soul(SoulType::Commander, 10, 5)}});
  auto* enemy = SoulOn<Commander>(0);
  // Damage of 9 against a power of 10 changes nothing, not even the stat.
  enemy->OnDamage(9);
  EXPECT_FALSE(enemy->Dead());
  EXPECT_FLOAT_EQ(enemy->Stat(), 10);
  // Both sides have 10 here, so the one that attacks wins the tie.
  enemy->Attack(player);
  enemy->AttackComplete();
  EXPECT_TRUE(player->Dead());
  EXPECT_EQ(flow.results, std::vector<bool>{false});
}

TEST_F(CommanderTest, RunToMovesOnPhysicsStepsAndCallsBackOnArrival) {
  Play({{Soul(SoulType::Commander, 5, 5)}});
  int arrived = 0, announced = 0;
  player->Arrived().Connect([&] { ++announced; });
  float start = player->LocalPosX();
  player->RunTo(start - 1, [&] { ++arrived; });
  EXPECT_EQ(arrived, 1);  // already beyond: at once, without moving
  EXPECT_FLOAT_EQ(player->LocalPosX(), start);

  // The run covers two units a second: 0.25 s brings it halfway, and 0.55 s in all is past the 0.5
  // s that one unit needs. The tolerance absorbs the size of a physics step.
  player->RunTo(start + 1, [&] { ++arrived; });
  Advance(0.25);
  EXPECT_EQ(arrived, 1);
  EXPECT_NEAR(player->LocalPosX(), start + 0.5f, 0.05f);
  Advance(0.3);
  EXPECT_EQ(arrived, 2);
  EXPECT_NEAR(player->LocalPosX(), start + 1, 0.05f);

  // A new run drops the old one's callback.
  player->RunTo(start + 5, [&] { arrived += 10; });
  // Half a unit takes 0.25 s, well inside the second that follows. Had the replaced run still
  // called back, the count would have jumped by 10 instead of reaching 3.
  player->RunTo(start + 1.5f, [&] { ++arrived; });
  Advance(1);
  EXPECT_EQ(arrived, 3);
  EXPECT_EQ(announced, 3) << "each arrival is announced, a dropped run's never";
}

TEST_F(CommanderTest, AttackStateLandsEachHitOnceAtItsPointOfTheLoop) {
  Play({{Soul(SoulType::Commander, 5, 5)}}, 20);
  auto* enemy = SoulOn<Commander>(0);
  // The animator sits on a child of the player's node, and the hits must still reach the duel the
  // player is in.
  SceneNode* model = world.CreateNode("Model", player->Node());
  auto* animator = model->AddComponent<engine::Animator>();
  game::AttackBehaviour attack;
  // Two hits share the point 0.5 on purpose. One update lands at most one hit, so 0.55 brings the
  // count to 2 and the twin has to wait for 0.6.
  for (float p : {0.2f, 0.5f, 0.5f}) {
    game::HitAttack hit;
    hit.percent = p;
    attack.HitAttacks.push_back(hit);
  }
  // The target is chosen before the state is entered, since the behaviour itself is given only the
  // animator.
  player->Attack(enemy);
  attack.OnStateEnter(*animator);
  struct Step {
    float t;
    int hits;
  } steps[] = {{0.1f, 0}, {0.25f, 1}, {0.3f, 1}, {0.55f, 2}, {0.6f, 3}, {0.9f, 3}};
  for (const Step& s : steps) {
    attack.OnStateUpdate(*animator, s.t);
    EXPECT_EQ(attack.hitCount, s.hits) << s.t;
  }
  EXPECT_TRUE(attack.isAttackHit);
  attack.OnStateExit(*animator);
  EXPECT_TRUE(enemy->Dead());
  EXPECT_FLOAT_EQ(player->Stat(), 25);
}

TEST_F(CommanderTest, ABossHitToFinishIsLoggedAndThrownHarder) {
  Play({{Soul(SoulType::Boss, 50, 3)}});
  // Opened before the hit, so that the message it writes is captured.
  engine::LogCapture log;
  Commander* boss = map->CastleTarget()->GetBoss();
  EXPECT_FLOAT_EQ(boss->LocalScaleX(), 5);
  game::HitAttack hit;
  hit.force = {1, 2, 3};
  hit.forceAttackMode = game::RagDoll::ForceAttackMode::Complete;
  boss->OnHit(hit);
  EXPECT_TRUE(log.Contains("Bosssss"));
}

TEST_F(CommanderTest, TheGiantGrowsToTheBossScaleOverASecond) {
  Play({{Soul(SoulType::Commander, 5, 5)}});
  player->SetBoss(true, true);
  // Halfway through, the scale must lie strictly between 1 and 5, which rules out a jump. After
  // 1.1 s it must be exactly 5.
  Advance(0.5);
  EXPECT_GT(player->LocalScaleX(), 1);
  EXPECT_LT(player->LocalScaleX(), 5);
  Advance(0.6);
  EXPECT_FLOAT_EQ(player->LocalScaleX(), 5);
}

TEST_F(CommanderTest, LeavingAnEmptiedFloorGrowsTheTowerAndBreaksIt) {
  Play({{Soul(SoulType::Commander, 5, 5)}, {Soul(SoulType::Commander, 6, 5)}}, 20);
  Floor* bottom = EnemyFloor(0);
  player->SetFoor(bottom);
  EXPECT_EQ(player->PositionIndex(), 3);  // two slots before the enemy
  // Killed by plain damage rather than in a duel, which empties the floor the player is about to
  // leave.
  SoulOn<Commander>(0)->OnDamage(100);
  // Fetched before the move: once the bottom floor breaks, this one slides down to index 0.
  Floor* upper = EnemyFloor(1);
  player->SetFoor(upper);
  EXPECT_EQ(map->PlayerCastles()[0]->FloorCount(), 2);
  EXPECT_EQ(map->GetCometitorCastleAt(0)->FloorCount(), 1);
  EXPECT_TRUE(InPool(bottom->Node()));

  // The castle's final floor neither breaks nor grows the tower.
  SoulOn<Commander>(0)->OnDamage(100);
  // Steps back onto the tower's second floor, the one it gained from the first break. Both counts
  // must stay as they were.
  player->SetFoor(FloorAt(map->PlayerCastles()[0].Get(), 1));
  EXPECT_EQ(map->PlayerCastles()[0]->FloorCount(), 2);
  EXPECT_EQ(map->GetCometitorCastleAt(0)->FloorCount(), 1);
}

}  // namespace
}  // namespace fieldtest
