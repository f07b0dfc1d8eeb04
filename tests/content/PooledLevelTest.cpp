// A level built again from the pool looks exactly as one built from fresh copies: the
// commanders, the boss and the player come back from their pools after a level that was
// played (a weapon taken, the player grown to a boss, a duel won and the loser thrown) and
// reset, with the same souls, labels, positions, rig poses, animation states, ragdoll settings
// and nothing left running.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/Random.h"
#include "engine/content/ContentLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextLabel3D.h"
#include "engine/store/PrefsStore.h"
#include "game/battle/field/Castle.h"
#include "game/battle/field/Floor.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Commander.h"
#include "game/battle/souls/Player.h"
#include "game/battle/souls/StatShow.h"
#include "game/battle/templates/TemplateManager.h"
#include "game/level/LevelManager.h"
#include "support/WorldFixture.h"

using namespace engine;
using game::SoulData;
using SoulType = SoulData::SoulType;

namespace {

class PooledLevelTest : public testsupport::WorldTest {
 protected:
  ContentLibrary library{world};

  void SetUp() override {
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    engine::SetPrefs(nullptr);
    world.Services().Set<engine::PrefsStore>(engine::Prefs());
    ASSERT_TRUE(library.Load(ContentLibrary::DefaultDirectory()));
    world.Services().SetContentFolder(ContentLibrary::DefaultDirectory());
    world.Services().Set<ContentLibrary>(library);
    ASSERT_TRUE(library.LoadScene("battle"));
    Frames(1);  // Start(): levels and the catalogue are read
    ASSERT_NE(game::MapManager::Instance, nullptr);
    ASSERT_NE(game::LevelManager::Instance, nullptr);
  }
  void TearDown() override { world.Services().Remove<ContentLibrary>(library); }

  game::MapManager& Map() { return *game::MapManager::Instance; }

  // The first shipped level with commanders and a boss (the most souls among those).
  game::LevelData LevelWithBoss() {
    game::LevelManager* levels = game::LevelManager::Instance;
    int best = 0;
    std::size_t most = 0;
    for (int i = 1; i <= levels->LevelCount(); ++i) {
      levels->currentLevel = i;
      game::LevelData d = levels->GetCurrentLevelData();
      std::size_t n = 0;
      bool boss = false, commander = false;
      for (const auto& c : d.Castles)
        for (const auto& f : c.floors)
          for (const auto& s : f.souls) {
            ++n;
            boss |= s.type == SoulType::Boss;
            commander |= s.type == SoulType::Commander;
          }
      if (boss && commander && n > most) most = n, best = i;
    }
    levels->currentLevel = best;
    return best ? levels->GetCurrentLevelData() : game::LevelData{};
  }

  void Build(const game::LevelData& level) {
    engine::Random::Seed(42);  // the labels' heights are drawn
    Map().Init(level);
    Frames(3);  // animators enter their first states and sample
  }

  static void Num(std::string& out, float v) {
    char b[32];
    std::snprintf(b, sizeof b, " %.4f", std::fabs(v) < 5e-5f ? 0.0f : v);
    out += b;
  }
  static void Vec(std::string& out, Vec3 v) {
    Num(out, v.x);
    Num(out, v.y);
    Num(out, v.z);
  }

  void DescribeNode(std::string& out, const SceneNode& n, int depth) {
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + n.Name() +
           (n.ActiveSelf() ? " on" : " off");
    Vec(out, n.LocalPosition());
    const Quat q = n.LocalRotation();
    Num(out, q.x), Num(out, q.y), Num(out, q.z), Num(out, q.w);
    Vec(out, n.LocalScale());
    out += world.Tweens().IsTweening(&n) ? " tweening" : "";
    out += "\n";
    for (std::size_t i = 0; i < n.ComponentCount(); ++i) {
      const Behaviour* b = n.Component(i);
      out += std::string(static_cast<std::size_t>(depth) * 2 + 1, ' ') + b->Type().name +
             (b->Enabled() ? "" : " disabled");
      if (world.Routines().CountOwnedBy(b->Id()) > 0)
        out += " routines " + std::to_string(world.Routines().CountOwnedBy(b->Id()));
      if (auto* a = dynamic_cast<const Animator*>(b)) {
        out += " state " + a->GetCurrentStateName();
        Num(out, a->NormalizedTime());
        for (const char* p : {"Idle", "Attack", "Win", "Give", "Run", "Cry"})
          out += a->GetBool(p) ? std::string(" ") + p : "";
        out += " " + std::to_string(a->GetInteger("IdleType")) + "/" +
               std::to_string(a->GetInteger("AttackType"));
      } else if (auto* j = dynamic_cast<const ConfigurableJoint*>(b)) {
        for (JointMotion m : {j->xMotion, j->yMotion, j->zMotion, j->angularXMotion,
                              j->angularYMotion, j->angularZMotion})
          out += " " + std::to_string(static_cast<int>(m));
        Vec(out, j->connectedAnchor);
        Num(out, j->angularXDrive.positionSpring);
        Num(out, j->angularYZDrive.positionSpring);
      } else if (auto* r = dynamic_cast<const RigidBody*>(b)) {
        out += r->isKinematic ? " kinematic" : " dynamic";
        out += r->useGravity ? " gravity" : "";
      } else if (auto* c = dynamic_cast<const game::Commander*>(b)) {
        out += c->IsBoss() ? " boss" : "";
        out += c->Dead() ? " dead" : "";
        out += c->Target() ? " targeting" : "";
        Num(out, c->Stat());
      }
      out += "\n";
    }
    for (std::size_t i = 0; i < n.ChildCount(); ++i) DescribeNode(out, *n.Child(i), depth + 1);
  }

  // Every castle, floor and soul of the map, the souls' whole rigs and their labels.
  std::string Describe() {
    std::string out;
    for (const auto* castles : {&Map().PlayerCastles(), &Map().CompetitorCastles()})
      for (const auto& castleRef : *castles) {
        game::Castle* castle = castleRef.Get();
        if (!castle) continue;
        out += "castle";
        Vec(out, castle->Node()->Position());
        out += "\n";
        for (game::Floor* floor : game::MapManager::GetFloors(castle)) {
          out += " floor";
          Vec(out, floor->Node()->Position());
          out += "\n";
          for (int i = 0; i < floor->SoulCount(); ++i) {
            game::Soul* soul = floor->GetSoulAt(i);
            out += "  soul " + std::to_string(static_cast<int>(soul->GetSoulType()));
            Vec(out, soul->Node()->Position());
            if (game::StatShow* label = soul->GetStatShow()) {
              out += " label";
              Vec(out, label->Node()->Position());
              if (TextLabel3D* text = label->textLabel.Get()) out += " \"" + text->text + "\"";
            }
            out += "\n";
            DescribeNode(out, *soul->Node(), 2);
          }
        }
      }
    return out;
  }
};

TEST_F(PooledLevelTest, ALevelBuiltFromThePoolAfterPlayLooksAsAFreshOne) {
  const game::LevelData level = LevelWithBoss();
  ASSERT_FALSE(level.Castles.empty()) << "no shipped level with commanders and a boss";

  Build(level);
  const std::string fresh = Describe();
  game::Player* player = Map().GetPlayer();
  ASSERT_NE(player, nullptr);
  const Ref<SceneNode> playerNode(player->Node());

  // Play: a weapon, the giant's growth, and a duel won on the first enemy floor; the loser
  // lies as a ragdoll for `lying` seconds before the reset (past 5 it went back on its own).
  auto play = [&](double lying) {
    game::Player* hero = Map().GetPlayer();
    ASSERT_NE(hero, nullptr);
    hero->SetIteamWeaponDataAt(2);
    hero->SetBoss(true, true);
    std::vector<game::Soul*> foes =
        game::MapManager::GetSoulsAt(Map().CastleTarget(), SoulType::Commander);
    ASSERT_FALSE(foes.empty());
    auto* foe = dynamic_cast<game::Commander*>(foes.front());
    ASSERT_NE(foe, nullptr);
    const Ref<SceneNode> foeNode(foe->Node());
    hero->Node()->SetParent(foe->Node()->Parent(), false);
    const Vec3 p = foe->Node()->LocalPosition();
    hero->SetLocalPosition({p.x - 0.9f, p.y, p.z});
    hero->SetStat(foe->Stat() + 100);
    hero->Attack(foe);
    Advance(2.5);  // swing, hit, throw
    ASSERT_TRUE(foe->Dead());
    Advance(lying);
    Map().ResetAll();
    game::TemplateManager::Instance->ClearTrashObjects();
    Frames(1);
    ASSERT_TRUE(foeNode);  // pooled, not destroyed
    EXPECT_FALSE(foeNode->ActiveSelf());
  };

  play(1.0);
  ASSERT_TRUE(playerNode);
  EXPECT_FALSE(playerNode->ActiveSelf());
  Build(level);
  EXPECT_EQ(Map().GetPlayer()->Node(), playerNode.Get());  // the same rig, from the pool
  EXPECT_EQ(Describe(), fresh);

  play(6.0);
  Build(level);
  EXPECT_EQ(Describe(), fresh);
}

}  // namespace
