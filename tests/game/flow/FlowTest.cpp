/*
 * Plays whole levels and checks how they end: quests won, duels lost or tied, traps, pickups,
 * refused drops and resets. Most tests start a level, drop the commander on an enemy floor and
 * read the recorded results, his power and whether control is back. Where a drag would take too
 * long or control must be caught in the middle of an encounter, the test puts the player on the
 * floor and reports the arrival to the controller itself. A second floor or castle is added when
 * play has to go on after the first success.
 */
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "game/battle/field/Castle.h"
#include "game/battle/field/Floor.h"
#include "game/battle/souls/Chest.h"
#include "game/battle/souls/Commander.h"
#include "game/battle/souls/Girl.h"
#include "game/battle/souls/Player.h"
#include "game/level/Quest.h"

namespace flowtest {
namespace {

using fieldtest::FieldTest;
namespace Quest = game::QuestId;

// Shortens the soul builder for this file; the operation matters for the traps, which also pass id
// 0 in place of the default 1.
SoulData S(SoulType type, float stat, int slot, Op op = Op::None, int id = 1) {
  return FieldTest::Soul(type, stat, slot, op, id);
}

TEST_F(FlowTest, OneCastleWithoutOfferStartsPlayAtOnce) {
  Start(Level(Quest::KillAllEnermy, {CastleOf({{S(SoulType::Commander, 5, 4)}})}));
  EXPECT_TRUE(gc->Started());
  EXPECT_TRUE(gc->ControllGameEnabled());
  EXPECT_TRUE(screens.surface->ActiveSelf());
  EXPECT_EQ(screens.notes, std::vector<std::string>{"Kill All Enermy"});
  EXPECT_FLOAT_EQ(camera->Node()->Position().x, 0);
}

TEST_F(FlowTest, ThePreviewPansOverTheRowBeforePlayOrTheOffer) {
  auto one = CastleOf({{S(SoulType::Commander, 5, 4)}});
  game::LevelData level = Level(Quest::KillAllEnermy, {one, one, one});
  level.WeaponStat = 15;
  screens.offerPopup = true;
  // Set up by hand because Start would run 3 s ahead, past the whole 2.5 s preview this test looks
  // into.
  levels->MutableLevels() = {level};
  gc->InitLevel();
  gc->RunLevel();
  float last = map->GetPositionForCameraMoveTo(2) + 2;
  Advance(1.0);
  EXPECT_NEAR(camera->Node()->Position().x, last, 1e-3);
  EXPECT_EQ(screens.offers, 0);
  // Half a second of pause and one second of return bring the camera back to the first castle, and
  // only then is the weapon offered.
  Advance(1.5);
  EXPECT_NEAR(camera->Node()->Position().x, map->GetPositionForCameraMoveTo(0), 1e-3);
  EXPECT_EQ(screens.offers, 1);
  EXPECT_FALSE(gc->Started());  // the popup starts play itself
  gc->OnStart();
  EXPECT_TRUE(gc->ControllGameEnabled());
}

// Every quest, played through pointer events to its win.
TEST_F(FlowTest, EachQuestIsWonByDraggingTheCommander) {
  struct Case {
    int quest;
    SoulData soul;
  } cases[] = {
      {Quest::KillAllEnermy, S(SoulType::Commander, 5, 4)},
      {Quest::FindAllChest, S(SoulType::Chest, 0, 4)},
      {Quest::KillBoss, S(SoulType::Commander, 5, 4)},  // the boss waits in castle 2
      {Quest::SaveGirl, S(SoulType::Girl, 0, 4)},
      {Quest::SeduceGirls, S(SoulType::Girl, 0, 4)},
      {Quest::BonusLevel, S(SoulType::Chest, 0, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quest);
    // Start keeps earlier results, and the check below wants exactly one win for each quest.
    screens.results.clear();
    std::vector<game::CastleData> castles{CastleOf({{c.soul}})};
    // The boss's 12 beats the starting 10, so the commander must first win the 5 in castle 1 and
    // arrive with 15.
    if (c.quest == Quest::KillBoss) castles.push_back(CastleOf({{S(SoulType::Boss, 12, 3)}}));
    Start(Level(c.quest, castles, 10));
    DropOn(EnemyFloor(0, 0));
    if (c.quest == Quest::KillBoss) Advance(6);  // the pan, the growth, the fight
    EXPECT_EQ(screens.results, std::vector<bool>{true});
    EXPECT_FALSE(gc->Started());
    EXPECT_FALSE(screens.surface->ActiveSelf());
  }
}

// Equal powers, 10 against 10, count as a loss. The player's node may already be gone by then, so
// a null player is accepted as well as a dead one.
TEST_F(FlowTest, ATieGoesToTheEnemyAndTheLevelIsLost) {
  Start(Level(Quest::KillAllEnermy, {CastleOf({{S(SoulType::Commander, 10, 4)}})}, 10));
  DropOn(EnemyFloor(0, 0));
  EXPECT_TRUE(PlayerOf() == nullptr || PlayerOf()->Dead());
  EXPECT_EQ(screens.results, std::vector<bool>{false});
}

// 10 beats 9 and grows to 19. The 15 on the upper floor stays unbeaten, which keeps the level
// running so that control can be seen to return.
TEST_F(FlowTest, AWonDuelAddsThePowersAndGivesControlBack) {
  Start(Level(Quest::KillAllEnermy,
              {CastleOf({{S(SoulType::Commander, 9, 4)}, {S(SoulType::Commander, 15, 4)}})}, 10));
  DropOn(EnemyFloor(0, 0));
  EXPECT_FLOAT_EQ(PlayerOf()->Stat(), 19);
  EXPECT_TRUE(gc->ControllGameEnabled());
  EXPECT_TRUE(screens.results.empty());
}

// 10 - 10 leaves nothing, so the trap alone loses the level. The weak commander behind it would
// have been an easy win, and the player still counts as standing on the floor he died on.
TEST_F(FlowTest, ASubtractionTrapAsStrongAsThePlayerKillsHim) {
  Start(Level(
      Quest::KillAllEnermy,
      {CastleOf({{S(SoulType::Trap, 10, 4, Op::Subtraction, 0), S(SoulType::Commander, 1, 5)}})},
      10));
  game::Floor* f = EnemyFloor(0, 0);
  DropOn(f);
  EXPECT_EQ(PlayerOf()->CurrentFloor(), f);
  EXPECT_EQ(screens.results, std::vector<bool>{false});
}

TEST_F(FlowTest, ASecondQuickDropTakesATrapOnlyOnce) {
  Start(Level(
      Quest::KillAllEnermy,
      {CastleOf({{S(SoulType::Trap, 2, 3, Op::Division, 0), S(SoulType::Commander, 1, 5)}})}, 40));
  game::Floor* f = EnemyFloor(0, 0);
  game::Player* p = PlayerOf();
  // Two drops within the trap's 0.1 s wait.
  for (int i = 0; i < 2; ++i) {
    // Calling OnFloor directly leaves no time between the two arrivals, which a pair of drags
    // could not do.
    p->SetFoor(f);
    gc->OnFloor(p, f->GetTargetForPlayer());
  }
  Advance(0.5);
  // 40 / 2 = 20; a trap taken twice would leave 10.
  EXPECT_FLOAT_EQ(p->Stat(), 20);
}

TEST_F(FlowTest, ChestsAndAGirlInARowAreTakenWithOneDrop) {
  Start(Level(
      Quest::SaveGirl,
      {CastleOf({{S(SoulType::Chest, 0, 3), S(SoulType::Chest, 0, 4), S(SoulType::Girl, 0, 5)}}),
       CastleOf({{S(SoulType::Girl, 0, 4)}})}));
  game::Floor* f = EnemyFloor(0, 0);
  // One drop covers three runs along the floor, hence the longer limit of 20 s.
  DropOn(f, 20);
  EXPECT_EQ(f->GetSoulCountAt(SoulType::Chest), 0);
  EXPECT_EQ(f->GetSoulCountAt(SoulType::Girl), 0);
  EXPECT_TRUE(gc->Started());  // the second castle's girl is still to save
  EXPECT_TRUE(gc->ControllGameEnabled());
}

// The {0} locks the castle's first floor. The position is compared exactly because a refused drop
// must put the player back where he was, and the remaining enemy shows that no duel took place.
TEST_F(FlowTest, ALockedFloorOrEmptySpaceSendsTheCommanderBack) {
  Start(Level(Quest::KillAllEnermy,
              {CastleOf({{S(SoulType::Commander, 1, 4)}, {S(SoulType::Commander, 1, 4)}}, {0})}));
  game::Player* p = PlayerOf();
  game::Floor* home = p->CurrentFloor();
  engine::Vec3 at = p->Node()->Position();
  DropOn(EnemyFloor(0, 0));
  EXPECT_EQ(p->CurrentFloor(), home);
  EXPECT_EQ(p->Node()->Position(), at);
  EXPECT_EQ(EnemyFloor(0, 0)->GetSoulCountAt(SoulType::Commander), 1);

  Drag(ScreenOf(at + engine::Vec3{0, 0.8f, 0}), ScreenOf({-20, 30, 0}));
  EXPECT_EQ(p->CurrentFloor(), home);
  EXPECT_EQ(p->Node()->Position(), at);
}

// The drag is aimed at the second floor while the first duel holds control. A press that got
// through would set isDown and move the player; 10 + 5 = 15 shows that only the first enemy was
// fought.
TEST_F(FlowTest, APressDuringADuelIsIgnored) {
  Start(Level(Quest::KillAllEnermy,
              {CastleOf({{S(SoulType::Commander, 5, 4)}, {S(SoulType::Commander, 6, 4)}})}, 10));
  game::Player* p = PlayerOf();
  p->SetFoor(EnemyFloor(0, 0));
  gc->OnFloor(p, EnemyFloor(0, 0)->GetTargetForPlayer());
  EXPECT_FALSE(gc->ControllGameEnabled());
  Drag(ScreenOf(p->Node()->Position() + engine::Vec3{0, 0.8f, 0}),
       ScreenOf(EnemyFloor(0, 1)->Node()->Position() + engine::Vec3{0, 1, 0}));
  EXPECT_FALSE(input->isDown);
  WaitForControl(5);
  EXPECT_EQ(p->CurrentFloor(), EnemyFloor(0, 0));
  EXPECT_FLOAT_EQ(p->Stat(), 15);
}

TEST_F(FlowTest, ResetDuringAnEncounterLeavesNothingRunning) {
  Start(Level(Quest::KillAllEnermy, {CastleOf({{S(SoulType::Commander, 5, 4)}})}, 10));
  game::Player* p = PlayerOf();
  p->SetFoor(EnemyFloor(0, 0));
  gc->OnFloor(p, EnemyFloor(0, 0)->GetTargetForPlayer());
  EXPECT_TRUE(gc->EncounterRunning());
  // Start would reset too, but the explicit call lets the test see the encounter gone before a new
  // level exists.
  gc->ResetAll();
  EXPECT_FALSE(gc->EncounterRunning());
  Start(Level(Quest::KillAllEnermy, {CastleOf({{S(SoulType::Commander, 50, 4)}})}, 10));
  // Time enough for a leftover duel to report a result or take control in the new level.
  Advance(2);
  EXPECT_TRUE(screens.results.empty());
  EXPECT_TRUE(gc->ControllGameEnabled());
}

// No drag is made: with nobody else in the castle, starting play is enough to bring on the fight,
// and 10 beats the boss's 5.
TEST_F(FlowTest, ABossAloneInTheFirstCastleIsFoughtWhenPlayStarts) {
  Start(Level(Quest::KillBoss, {CastleOf({{S(SoulType::Boss, 5, 3)}})}, 10));
  Advance(5);
  EXPECT_EQ(screens.results, std::vector<bool>{true});
}

}  // namespace
}  // namespace flowtest
