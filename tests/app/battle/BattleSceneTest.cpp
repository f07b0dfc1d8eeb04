// The battlefield scene built from the shipped content: levels of the
// catalogue on the map, the camera at a castle, and the scripted duel that
// ends with the weaker commander thrown.
#include <gtest/gtest.h>

#include <vector>

#include "app/backend/BattleScene.h"
#include "engine/base/Log.h"
#include "engine/content/ContentLibrary.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/store/PrefsStore.h"
#include "game/battle/field/Castle.h"
#include "game/battle/field/Floor.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Commander.h"
#include "game/battle/souls/Player.h"
#include "game/battle/souls/StatShow.h"
#include "game/level/LevelManager.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;

template <class T>
std::vector<T*> AllOf(World& w) {
  std::vector<T*> out, some;
  for (std::size_t i = 0; i < w.RootCount(); ++i) {
    some.clear();
    w.Root(i)->GetComponentsInChildren(some);
    out.insert(out.end(), some.begin(), some.end());
  }
  return out;
}

class BattleSceneTest : public testsupport::WorldTest {
 protected:
  ContentLibrary library{world};
  app::AppServices services;

  void SetUp() override {
    engine::SetPrefs(nullptr);
    ASSERT_TRUE(library.Load(ContentLibrary::DefaultDirectory()));
    world.Services().SetContentFolder(ContentLibrary::DefaultDirectory());
    world.Services().Set<ContentLibrary>(library);
    services.content = &library;
    services.contentDir = ContentLibrary::DefaultDirectory();
    services.headless = true;
  }
  void TearDown() override { world.Services().Remove<ContentLibrary>(library); }

  static std::string Problems(const LogCapture& log) {
    std::string out;
    for (const auto& l : log.Lines())
      if (l.level == LogLevel::Warning || l.level == LogLevel::Error) out += l.text + "\n";
    return out;
  }
};

TEST_F(BattleSceneTest, LevelsOfTheCatalogueStandOnTheMap) {
  struct Case {
    int level;
    int castles;
  };
  int bosses = 0;
  for (const Case& k : {Case{1, 1}, Case{20, 3}, Case{50, 5}}) {
    SCOPED_TRACE(k.level);
    LogCapture log;
    engine::World w;
    ContentLibrary lib{w};
    ASSERT_TRUE(lib.Load(ContentLibrary::DefaultDirectory()));
    w.Services().SetContentFolder(ContentLibrary::DefaultDirectory());
    w.Services().Set<ContentLibrary>(lib);
    w.Services().Set<engine::PrefsStore>(engine::Prefs());
    app::AppServices s = services;
    s.content = &lib;
    s.level = k.level;
    s.cameraCastle = k.castles - 1;
    ASSERT_TRUE(app::BuildBattle(w, s));
    for (int i = 0; i < 30; ++i) w.Tick(1.0f / 60);
    game::MapManager* map = game::MapManager::Instance;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(game::LevelManager::Instance->currentLevel, k.level);
    EXPECT_EQ(map->CompetitorCastleCount(), k.castles);
    game::Player* player = map->GetPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Node()->Layer(), Layers::IndexOf("Player"));
    // Castles side by side, never overlapping: a floor is 3.6 wide.
    float lastX = player->Node()->Position().x;
    for (const auto& c : map->CompetitorCastles()) {
      float x = c->Node()->Position().x;
      EXPECT_GE(x - lastX, 3.9f);
      lastX = x;
    }
    // Every soul with a number shows it over its head.
    std::vector<game::StatShow*> labels = AllOf<game::StatShow>(w);
    int shown = 0;
    for (game::StatShow* l : labels)
      if (l->Node()->ActiveInHierarchy() && l->GetSoul()) ++shown;
    EXPECT_GT(shown, k.castles);
    // The camera looks at the last castle, as asked.
    Camera* cam = Camera::Main(w);
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR(cam->Node()->Position().x, map->GetPositionForCameraMoveTo(k.castles - 1), 1e-4f);
    // Bones pass through the souls' and floors' boxes, land on the ground.
    auto& physics = w.System<PhysicsSystem>();
    int ragdoll = Layers::IndexOf("Ragdoll");
    for (const char* other : {"Default", "Floor", "Player", "Soul"})
      EXPECT_FALSE(physics.LayersCollide(ragdoll, Layers::IndexOf(other))) << other;
    EXPECT_TRUE(physics.LayersCollide(ragdoll, Layers::IndexOf("Ground")));
    // A boss is the biggest figure, crowned, and still fits a storey; others wear no crown.
    for (game::Commander* c : AllOf<game::Commander>(w)) {
      SceneNode* crown = c->Node()->FindDeep("Crown");
      if (!crown || !c->GetSoulData()) continue;
      EXPECT_EQ(crown->ActiveSelf(), c->IsBoss()) << c->Node()->Name();
      if (c->IsBoss()) {
        ++bosses;
        float height = c->Size().y;
        game::SoulFloor* floor = c->Floor();
        ASSERT_NE(floor, nullptr);
        EXPECT_GT(height, 2.0f) << c->Node()->Name();
        EXPECT_LT(height, floor->AsFloor()->SizeHeight()) << c->Node()->Name();
      }
    }
    EXPECT_EQ(Problems(log), "");
    w.Services().Remove<ContentLibrary>(lib);
  }
  EXPECT_GT(bosses, 0);  // level 50 ends on one
}

TEST_F(BattleSceneTest, DuelEndsWithTheWeakerCommanderThrown) {
  ASSERT_TRUE(app::BuildDuel(world, services));
  frame = 1.0f / 60;
  Advance(1.0);
  game::MapManager* map = game::MapManager::Instance;
  ASSERT_NE(map, nullptr);
  game::Player* player = map->GetPlayer();
  ASSERT_NE(player, nullptr);
  std::vector<game::Commander*> all = AllOf<game::Commander>(world);
  game::Commander* foe = nullptr;
  for (game::Commander* c : all)
    if (!dynamic_cast<game::Player*>(c) && c->Node()->ActiveInHierarchy()) foe = c;
  ASSERT_NE(foe, nullptr);
  Vec3 start = foe->Node()->Find("Model/hip")->Position();
  Advance(2.0);
  EXPECT_TRUE(foe->Dead());
  EXPECT_FALSE(player->Dead());
  EXPECT_FLOAT_EQ(player->Stat(), 8);  // the foe's power taken
  // Thrown: its hip is a free body that left where it stood.
  auto* hip = foe->Node()->Find("Model/hip")->GetComponent<RigidBody>();
  ASSERT_NE(hip, nullptr);
  EXPECT_FALSE(hip->isKinematic);
  Vec3 now = hip->Node()->Position();
  EXPECT_GT((now - start).Length(), 0.3f);
}

}  // namespace
