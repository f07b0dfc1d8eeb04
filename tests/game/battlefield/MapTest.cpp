/*
 * Drives a battlefield map through whole levels: castles are laid out from level data, floors fall
 * and grow, emptied castles change sides, and a reset sends every piece back to the pool. The
 * tests act on floors and souls directly, let time pass with Advance or Frames, then call
 * CheckNextTargetCastle, which is where handovers and boss fights get decided. What the map asks
 * of its surroundings is read from the counters and lists in flow. A pan stays under way until the
 * test calls flow.Arrive(), so anything that should wait for the camera is checked on both sides
 * of that call.
 */
#include <gtest/gtest.h>

#include "FieldFixture.h"
#include "game/battle/souls/Chest.h"
#include "game/battle/souls/Commander.h"
#include "game/battle/souls/Girl.h"
#include "game/battle/souls/Player.h"

namespace fieldtest {
namespace {

using game::Castle;
using game::Floor;
using game::PlayerType;

class MapTest : public FieldTest {
 protected:
  // Takes the castles by value and moves them into the level. The stat becomes the player's
  // starting power, so the default of 10 is the number the first test reads back.
  game::LevelData Level(std::vector<game::CastleData> castles, int playerStat = 10) {
    game::LevelData level;
    level.Castles = std::move(castles);
    level.PlayerStat = playerStat;
    return level;
  }
  // A handover removes a castle from the list this reads, so a test that needs the castle
  // afterwards takes its pointer first.
  Castle* Enemy(int i) const { return map->GetCometitorCastleAt(i); }
};

TEST_F(MapTest, CastlesStandInARowAndTheCameraRestsBetweenNeighbours) {
  map->Node()->SetPosition({1, 0, 0});
  auto one = CastleOf({{Soul(SoulType::Commander, 5, 3)}});
  map->Init(Level({one, one, one}));
  ASSERT_EQ(map->CompetitorCastleCount(), 3);
  // Local positions are 2.5, 7.5 and 12.5, five apart. The map node's own offset of 1 must not
  // show up in them.
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Enemy(i)->LocalPosX(), 2.5f + 5.0f * i);
  ASSERT_EQ(map->PlayerCastles().size(), 1u);
  EXPECT_FLOAT_EQ(map->PlayerCastles()[0]->LocalPosX(), -2.5f);
  // The camera target is in world space: halfway between the tower at -2.5 and the first castle at
  // 2.5 is 0, plus the node's offset of 1. For index 2 it is halfway between 7.5 and 12.5, so 10 +
  // 1 = 11.
  EXPECT_FLOAT_EQ(map->GetPositionForCameraMoveTo(0), 1);
  EXPECT_FLOAT_EQ(map->GetPositionForCameraMoveTo(2), 11);
  EXPECT_EQ(map->CastleTarget(), Enemy(0));

  // The tower's one floor holds the player in its middle slot, at the level's power.
  game::Player* player = map->GetPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->PositionIndex(), 3);
  EXPECT_FLOAT_EQ(player->LocalPosX(), 0);
  EXPECT_FLOAT_EQ(player->Stat(), 10);
  EXPECT_EQ(map->CompetitorComanderCount(), 3);
}

TEST_F(MapTest, FloorsStackByTheirHeightsAndOnlyTheTopWearsTheRoof) {
  auto record = CastleOf({{}, {}, {}});
  Castle* castle = BuildCastle(record);
  ASSERT_EQ(castle->FloorCount(), 3);
  for (int i = 0; i < 3; ++i) {
    // Three floors of height 2 stand at 0, 2 and 4, and just the last one swaps its normal wall
    // for the roofed one.
    EXPECT_FLOAT_EQ(FloorAt(castle, i)->LocalPosY(), 2.0f * i);
    EXPECT_EQ(FloorAt(castle, i)->WallTop->ActiveSelf(), i == 2);
    EXPECT_EQ(FloorAt(castle, i)->WallNormal->ActiveSelf(), i != 2);
  }
}

TEST_F(MapTest, BreakingAMiddleFloorLowersOnlyThoseAboveAndTheTopKeepsTheRoof) {
  auto record = CastleOf({{}, {}, {}});
  Castle* castle = BuildCastle(record);
  Floor* bottom = FloorAt(castle, 0);
  Floor* middle = FloorAt(castle, 1);
  Floor* top = FloorAt(castle, 2);
  // Leaves a gap between the floors at 0 and 4. The top one has to slide from 4 to 2: at 0.1 it is
  // still on its way, at 0.25 it has landed.
  middle->Break();
  Advance(0.1);
  EXPECT_GT(top->LocalPosY(), 2.0f);  // on its way: nothing teleports
  Advance(0.15);
  EXPECT_FLOAT_EQ(top->LocalPosY(), 2);
  EXPECT_FLOAT_EQ(bottom->LocalPosY(), 0);
  ASSERT_EQ(castle->FloorCount(), 2);
  EXPECT_TRUE(top->WallTop->ActiveSelf());
  EXPECT_TRUE(InPool(middle->Node()));

  // Nothing stands above this floor, so no floor moves, but the roof has to pass down to the one
  // that is left.
  top->Break();
  Advance(0.3);
  EXPECT_FLOAT_EQ(bottom->LocalPosY(), 0);
  EXPECT_TRUE(bottom->WallTop->ActiveSelf());
  EXPECT_FALSE(bottom->WallNormal->ActiveSelf());
}

TEST_F(MapTest, ATranslateReplacesTheOneBeforeIt) {
  auto record = CastleOf({{}});
  Castle* castle = BuildCastle(record);
  int settled = 0;
  castle->floorSettled.Connect([&settled] { ++settled; }, castle);
  Floor* floor = FloorAt(castle, 0);
  floor->TranslateY(10, 0.2f);
  Advance(0.1);
  // Interrupts the first move halfway through its 0.2. The 0.3 that follows is long enough for
  // both moves to end, so a first move that was still alive would raise the count to 2.
  floor->TranslateY(-4, 0.2f);
  Advance(0.3);
  EXPECT_FLOAT_EQ(floor->LocalPosY(), -4);
  // Each finished move is reported once (the flow's tutorial follows it): the killed one is not.
  EXPECT_EQ(settled, 1);
  // The listener writes to a local variable by reference, so it is dropped before that variable
  // goes out of scope.
  castle->floorSettled.DisconnectAll();
}

TEST_F(MapTest, AGrowingTowerRisesAndTakesANewEmptyFloorBelow) {
  map->Init(Level({CastleOf({{Soul(SoulType::Commander, 5, 3)}})}));
  Castle* tower = map->PlayerCastles()[0].Get();
  Floor* old = FloorAt(tower, 0);
  // The new floor goes in at index 0 and lifts the old one from 0 to 2, so the old floor keeps its
  // content but changes its index.
  map->BuildFloorOfPlayer(1);
  Advance(0.3);
  ASSERT_EQ(tower->FloorCount(), 2);
  EXPECT_FLOAT_EQ(old->LocalPosY(), 2);
  EXPECT_FLOAT_EQ(FloorAt(tower, 0)->LocalPosY(), 0);
  EXPECT_EQ(FloorAt(tower, 0)->SoulCount(), 0);
  // The risen floor's move reaches the flow through its castle and the map: no level is
  // started, so the tutorial stops.
  EXPECT_EQ(flow.tutorialStops, 1);
}

TEST_F(MapTest, AFloorBackFromThePoolAnswersOnlyToItsNewCastle) {
  map->Init(Level({CastleOf({{}, {}, {}})}));
  Castle* enemy = Enemy(0);
  Floor* middle = FloorAt(enemy, 1);
  middle->Break();
  Advance(0.3);
  map->BuildFloorOfPlayer(1);  // the tower takes the pooled floor
  Advance(0.3);
  Castle* tower = map->PlayerCastles()[0].Get();
  // Comparing pointers proves that this is the very floor the enemy castle broke, not a fresh one;
  // the checks below would mean little otherwise.
  ASSERT_EQ(FloorAt(tower, 0), middle);
  EXPECT_EQ(middle->GetPlayerType(), PlayerType::Player);
  // A count of 2 would mean the enemy castle's connection survived the trip through the pool, and
  // one break would then reach both castles.
  EXPECT_EQ(middle->broken.ListenerCount(), 1u);
  EXPECT_EQ(middle->soulSpawned.ListenerCount(), 1u);

  // The tower drops from two floors to one. The enemy castle lost its floor earlier and must stay
  // at two.
  middle->Break();
  Advance(0.3);
  EXPECT_EQ(tower->FloorCount(), 1);
  EXPECT_EQ(enemy->FloorCount(), 2);
  EXPECT_FLOAT_EQ(FloorAt(enemy, 1)->LocalPosY(), 2);  // the enemy's floors stay where they were
}

TEST_F(MapTest, ATargetWithWorkLeftIsKeptAndAnEmptiedOneIsHandedOver) {
  map->Init(Level(
      {CastleOf({{Soul(SoulType::Chest, 0, 3)}}), CastleOf({{Soul(SoulType::Commander, 5, 3)}})}));
  Castle* first = Enemy(0);
  // The uncollected chest counts as work left, so this check hands nothing over.
  map->CheckNextTargetCastle();
  EXPECT_EQ(map->CompetitorCastleCount(), 2);

  FloorAt(first, 0)->GetAndCheckNextChest()->Collect();
  map->CheckNextTargetCastle();
  EXPECT_EQ(map->CompetitorCastleCount(), 1);
  // The conquered castle goes to the front of the player's list and pushes the old tower to index
  // 1. BuildFloorOfPlayer below builds under whichever castle is first.
  EXPECT_EQ(map->PlayerCastles()[0], first);
  EXPECT_EQ(first->GetPlayerType(), PlayerType::Player);
  // Compares the whole list, so a second pan would fail here as well.
  EXPECT_EQ(flow.pans, std::vector<int>{0});
  // The tutorial may have run before this point, so only the increase caused by the arrival is
  // checked.
  int runs = flow.tutorialRuns;
  flow.Arrive();
  EXPECT_TRUE(flow.encounters.empty());  // an ordinary castle: no fight on arrival
  EXPECT_EQ(flow.tutorialRuns, runs + 1);

  // Floors the player earns from now on go under the conquered castle.
  map->BuildFloorOfPlayer(1);
  EXPECT_EQ(first->FloorCount(), 2);
  EXPECT_EQ(map->PlayerCastles()[1]->FloorCount(), 1);
}

TEST_F(MapTest, ABossAloneInTheNextCastleIsFoughtWhenTheCameraArrives) {
  map->Init(Level(
      {CastleOf({{Soul(SoulType::Chest, 0, 3)}}), CastleOf({{Soul(SoulType::Boss, 50, 5)}})}));
  FloorAt(Enemy(0), 0)->GetAndCheckNextChest()->Collect();
  // Hands over the emptied castle and starts the pan. The boss is now the target, yet his fight
  // waits for Arrive().
  map->CheckNextTargetCastle();
  EXPECT_TRUE(flow.encounters.empty());
  flow.Arrive();
  ASSERT_EQ(flow.encounters.size(), 1u);
  EXPECT_EQ(flow.encounters[0].first, map->GetPlayer());
  EXPECT_EQ(flow.encounters[0].second, map->CastleTarget()->GetBoss());
  EXPECT_EQ(flow.hides, 1);
  // Checks while the fight lasts start no second fight and hand nothing over.
  map->CheckNextTargetCastle();
  EXPECT_EQ(flow.encounters.size(), 1u);
  EXPECT_EQ(map->CompetitorCastleCount(), 1);
}

TEST_F(MapTest, ABossIsFoughtOnlyOnceNothingElseIsLeftWhereverHeStands) {
  // The boss shares the first castle with an enemy: no pan ever brings the
  // player to him, and he must not be fought while the enemy still stands.
  map->Init(Level({CastleOf({{Soul(SoulType::Commander, 5, 3)}, {Soul(SoulType::Boss, 50, 3)}}),
                   CastleOf({{Soul(SoulType::Commander, 5, 3)}})}));
  map->CheckNextTargetCastle();
  EXPECT_TRUE(flow.encounters.empty());
  // The floor holds nothing but a Commander, which is what makes the static_cast valid.
  auto* enemy = static_cast<game::Commander*>(FloorAt(Enemy(0), 0)->GetTargetForPlayer());
  enemy->OnDamage(100);
  map->CheckNextTargetCastle();
  // With the enemy gone the fight starts from the check itself, without any camera arrival.
  ASSERT_EQ(flow.encounters.size(), 1u);
  game::Commander* boss = Enemy(0)->GetBoss();
  EXPECT_EQ(flow.encounters[0].second, boss);
  EXPECT_EQ(map->CompetitorCastleCount(), 2);  // a living boss keeps his castle

  boss->OnDamage(1000);
  map->CheckNextTargetCastle();
  EXPECT_EQ(map->CompetitorCastleCount(), 1);
  // The single pan belongs to the handover after the boss's death; the fight itself asked for
  // none.
  EXPECT_EQ(flow.pans.size(), 1u);
}

TEST_F(MapTest, HandOversWaitWhileThePanRuns) {
  // The middle castle has one floor and no souls, so it is ready to be handed over the moment it
  // becomes the target. Only the running pan can hold it back: the count goes 3, 2, 2 and, after
  // the arrival, 1.
  map->Init(Level({CastleOf({{Soul(SoulType::Chest, 0, 3)}}), CastleOf({{}}),
                   CastleOf({{Soul(SoulType::Commander, 5, 3)}})}));
  FloorAt(Enemy(0), 0)->GetAndCheckNextChest()->Collect();
  map->CheckNextTargetCastle();
  ASSERT_EQ(map->CompetitorCastleCount(), 2);
  map->CheckNextTargetCastle();  // the empty castle, reached mid-pan
  EXPECT_EQ(map->CompetitorCastleCount(), 2);
  flow.Arrive();
  map->CheckNextTargetCastle();
  EXPECT_EQ(map->CompetitorCastleCount(), 1);
}

TEST_F(MapTest, ResetSendsCastlesFloorsItemsAndFightersBack) {
  map->Init(Level({CastleOf({{Soul(SoulType::Commander, 5, 3), Soul(SoulType::Chest, 0, 4)}})}));
  SceneNode* castle = Enemy(0)->Node();
  SceneNode* tower = map->PlayerCastles()[0]->Node();
  SceneNode* floor = FloorAt(Enemy(0), 0)->Node();
  engine::Ref<SceneNode> enemy(FloorAt(Enemy(0), 0)->GetSoulAt(0)->Node());
  engine::Ref<SceneNode> player(map->GetPlayer()->Node());
  SceneNode* chest = FloorAt(Enemy(0), 0)->GetSoulAt(1)->Node();
  map->ResetAll();
  Frames(1);
  EXPECT_TRUE(InPool(castle));
  EXPECT_TRUE(InPool(floor));
  EXPECT_TRUE(InPool(chest));
  // The references are tested before Get() passes their nodes on to InPool.
  ASSERT_TRUE(enemy);
  ASSERT_TRUE(player);
  EXPECT_TRUE(InPool(enemy.Get()));
  EXPECT_TRUE(InPool(player.Get()));
  EXPECT_EQ(map->CompetitorCastleCount(), 0);
  EXPECT_EQ(map->CastleTarget(), nullptr);
  EXPECT_EQ(map->GetPlayer(), nullptr);

  // The next level reuses the pooled pieces from scratch.
  map->Init(Level({CastleOf({{Soul(SoulType::Girl, 0, 3)}})}));
  // Both castle nodes went back, and the test does not fix which of them is taken first. If it is
  // the old tower, its Player side must have been reset, which the next check covers.
  EXPECT_TRUE(Enemy(0)->Node() == castle || Enemy(0)->Node() == tower);
  EXPECT_EQ(Enemy(0)->GetPlayerType(), game::PlayerType::Competitor);
  EXPECT_EQ(map->GirlCount(), 1);
}

TEST_F(MapTest, ALevelWithoutCastlesIsJustTheTower) {
  map->Init(Level({}));
  EXPECT_EQ(map->CastleTarget(), nullptr);
  // There is no target here, so the check has to cope with null and start no pan.
  map->CheckNextTargetCastle();
  EXPECT_TRUE(flow.pans.empty());
  EXPECT_NE(map->GetPlayer(), nullptr);
}

}  // namespace
}  // namespace fieldtest
