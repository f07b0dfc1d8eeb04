// The encounter routines' control hold and the pickup routine chests and
// girls share.
#include <gtest/gtest.h>

#include <functional>

#include "FlowFixture.h"
#include "engine/anim/Animator.h"
#include "game/battle/field/Floor.h"
#include "game/battle/souls/Chest.h"
#include "game/battle/souls/Commander.h"
#include "game/battle/souls/Girl.h"
#include "game/battle/souls/Player.h"
#include "game/flow/ControlHold.h"
#include "game/level/Quest.h"

namespace flowtest {
namespace {

using fieldtest::FieldTest;
namespace Quest = game::QuestId;

SoulData S(SoulType type, float stat, int slot) { return FieldTest::Soul(type, stat, slot); }

class EncounterScriptTest : public FlowTest {
 protected:
  // The player put on the enemy's first floor and meeting its first soul.
  void Meet() {
    game::Player* p = PlayerOf();
    p->SetFoor(EnemyFloor(0, 0));
    gc->OnFloor(p, EnemyFloor(0, 0)->GetTargetForPlayer());
  }
  // Two floors, so a won encounter does not end the level.
  static game::LevelData TwoFloors(SoulData first, int power = 10) {
    return Level(Quest::KillAllEnermy,
                 {CastleOf({{first}, {S(SoulType::Commander, 500, 4)}})}, power);
  }
};

TEST_F(EncounterScriptTest, HoldsAddUpAndAResetDropsEveryOne) {
  Start(TwoFloors(S(SoulType::Commander, 5, 4)));
  {
    game::ControlHold a(*gc);
    game::ControlHold b(*gc);
    a.Release();
    a.Release();  // once only
    EXPECT_FALSE(gc->ControllGameEnabled()) << "b still holds";
    game::ControlHold moved(std::move(b));
    b.Release();
    EXPECT_FALSE(gc->ControllGameEnabled()) << "the hold went with the move";
  }
  EXPECT_TRUE(gc->ControllGameEnabled());

  game::ControlHold old(*gc);
  gc->ResetAll();
  Start(TwoFloors(S(SoulType::Commander, 5, 4)));
  EXPECT_TRUE(gc->ControllGameEnabled()) << "the reset dropped the old level's hold";
  game::ControlHold fresh(*gc);
  old.Release();
  EXPECT_FALSE(gc->ControllGameEnabled()) << "an old hold gives back nothing of the new level";
  fresh.Release();
  EXPECT_TRUE(gc->ControllGameEnabled());
}

// However an encounter ends, the user has his commander back.
TEST_F(EncounterScriptTest, ControlComesBackOnEveryPathAnEncounterEnds) {
  struct Case {
    const char* name;
    SoulData soul;
    double before;  // seconds into the encounter when the cut comes
    std::function<void()> cut;
  } cases[] = {
      {"duel played to its end", S(SoulType::Commander, 5, 4), 0.0, nullptr},
      {"duel whose enemy falls during the wait", S(SoulType::Commander, 5, 4), 0.05,
       [this] { dynamic_cast<game::Commander*>(EnemyFloor(0, 0)->GetSoulAt(0))->OnDamage(100); }},
      {"duel whose attacker goes mid-attack", S(SoulType::Commander, 5, 4), 0.2,
       [this] { world.Destroy(PlayerOf()->Node()); }},
      {"chest whose runner goes mid-run", S(SoulType::Chest, 0, 6), 0.3,
       [this] { world.Destroy(PlayerOf()->Node()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(TwoFloors(c.soul));
    Meet();
    EXPECT_FALSE(gc->ControllGameEnabled());
    if (c.cut) {
      Advance(c.before);
      EXPECT_FALSE(gc->ControllGameEnabled());
      c.cut();
    }
    Advance(3);
    EXPECT_FALSE(gc->EncounterRunning());
    EXPECT_TRUE(gc->Started());
    EXPECT_TRUE(gc->ControllGameEnabled());
  }
}

// A reset in the middle of any encounter leaves the next level in the user's hands.
TEST_F(EncounterScriptTest, AResetMidEncounterLeavesControlToTheNextLevel) {
  struct Case {
    const char* name;
    SoulData soul;
    double into;
  } cases[] = {
      {"duel in its wait", S(SoulType::Commander, 5, 4), 0.05},
      {"duel mid-attack", S(SoulType::Commander, 5, 4), 0.2},
      {"boss duel in its wait", S(SoulType::Boss, 5, 3), 0.5},
      {"chest mid-run", S(SoulType::Chest, 0, 6), 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(TwoFloors(c.soul));
    if (c.soul.type == SoulType::Boss)  // met as the map meets him on the camera's arrival
      gc->OnFloor(PlayerOf(), EnemyFloor(0, 0)->GetBoss());
    else
      Meet();
    ASSERT_TRUE(gc->EncounterRunning());
    Advance(c.into);
    EXPECT_FALSE(gc->ControllGameEnabled());
    gc->ResetAll();
    EXPECT_FALSE(gc->EncounterRunning());
    Start(TwoFloors(S(SoulType::Commander, 50, 4)));
    EXPECT_TRUE(gc->ControllGameEnabled());
    EXPECT_TRUE(screens.surface->ActiveSelf());
    Advance(3);
    EXPECT_TRUE(gc->ControllGameEnabled());
    EXPECT_TRUE(screens.results.empty());
  }
}

// Chests and girls run the same routine: a run to each one in a row on the
// floor, control held the whole way, and the kind's own pose at the end.
TEST_F(EncounterScriptTest, ChestsAndGirlsShareOneRunAlongTheFloor) {
  struct Case {
    SoulType type;
    const char* pose;
  } cases[] = {{SoulType::Chest, "Idle"}, {SoulType::Girl, "Win"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pose);
    Start(Level(Quest::KillAllEnermy,
                {CastleOf({{S(c.type, 0, 3), S(c.type, 0, 5)}, {S(SoulType::Commander, 500, 4)}})}));
    game::Floor* f = EnemyFloor(0, 0);
    game::Soul* second = f->GetSoulAt(1);
    Meet();
    game::Player* p = PlayerOf();
    EXPECT_TRUE(p->m_stateMachine->GetBool("Run"));
    for (int frame = 0; frame < 600 && second && !second->Dead(); ++frame) {
      ASSERT_FALSE(gc->ControllGameEnabled()) << "frame " << frame;
      Frames(1);
    }
    ASSERT_TRUE(second->Dead());
    EXPECT_TRUE(f->GetSoulAt(0)->Dead());
    EXPECT_TRUE(gc->ControllGameEnabled()) << "given back as the last one is taken";
    EXPECT_FALSE(gc->EncounterRunning());
    EXPECT_TRUE(p->m_stateMachine->GetBool(c.pose));
    EXPECT_FALSE(p->m_stateMachine->GetBool("Run"));
    EXPECT_EQ(p->CurrentFloor(), f);
  }
}

}  // namespace
}  // namespace flowtest
