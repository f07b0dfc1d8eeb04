// The battlefield as a player sees it at 540 x 960, with the HUD: the
// crowded floors of the shipped levels gathered in one castle with the
// commander dropped among them, a duel on an enemy floor, and the boss as the
// preview passes him. With BRAWNIX_SHOT_DIR set the frames are kept as
// souls_crowded.png, souls_duel.png and souls_boss.png.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "PlayFixture.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "game/battle/field/Castle.h"
#include "game/battle/field/Floor.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Commander.h"
#include "game/battle/souls/Player.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// From the top down: two enemies side by side (level 31), a key before an
// enemy of 1000 (level 49), three chests (level 42) and an enemy of 1800
// before a girl (level 48); then the boss's castle.
constexpr const char* kCrowded = R"({"Castles": [
  {"data": ["Commander-5-16", "Commander-6-10", "",
            "Key", "Commander-4-1000", "",
            "Chest", "Chest", "Chest",
            "Commander-1-1800", "Girl", ""]},
  {"data": ["", "Boss-5-1500", ""]}
], "PlayerStat": 2500, "WeaponStat": 0, "Quest": 1})";

class SoulScreensTest : public testsupport::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    device = engine::RenderDevice::CreateOffscreen(540, 960);
  }
  void TearDown() override {
    if (device) world.System<engine::RenderSystem>().SetDevice(nullptr);
    PlayTest::TearDown();
  }
  // Draws the next frame and keeps it when asked to.
  void Shot(const char* file) {
    engine::RenderSystem& rendering = world.System<engine::RenderSystem>();
    rendering.SetDevice(device.get());
    Frames(1);
    rendering.SetDevice(nullptr);
    if (const char* dir = std::getenv("BRAWNIX_SHOT_DIR"))
      EXPECT_TRUE(device->SavePng(std::string(dir) + "/" + file));
  }
  void Drop(game::Player* player, game::Floor* onto) {
    const Vec2 from = ScreenOf(player->Node()->Position() + Vec3{0, 0.9f, 0});
    const Vec2 to = ScreenOf(onto->Node()->Position() + Vec3{0, onto->SizeHeight() / 2, 0});
    Press(from);
    DragTo(from, to);
    Release(to);
  }
  std::unique_ptr<engine::RenderDevice> device;
};

TEST_F(SoulScreensTest, CrowdedFloorsADuelAndTheBoss) {
  if (!device) GTEST_SKIP() << "no software renderer";
  bool bossShown = false;
  onPreview = [&] {
    game::MapManager* map = game::MapManager::Instance;
    if (bossShown || !map || map->CompetitorCastles().size() < 2) return;
    const float at = GameCamera().Node()->Position().x;
    if (std::fabs(at - map->GetPositionForCameraMoveTo(1)) > 0.05f) return;
    bossShown = true;
    Shot("souls_boss.png");
  };
  Play(kCrowded, 3);  // past the tutorial's levels
  EXPECT_TRUE(bossShown);
  game::MapManager* map = game::MapManager::Instance;
  game::Player* player = map->GetPlayer();
  ASSERT_NE(player, nullptr);
  const auto& floors = map->CompetitorCastles()[0]->Floors();
  ASSERT_EQ(floors.size(), 4u);

  // Among the key and the enemy of 1000, both still there.
  Drop(player, floors[2].Get());
  ASSERT_EQ(player->CurrentFloor(), floors[2].Get());
  Advance(0.8);  // the key taken (it stays: no door is locked), the drop's glow gone
  Shot("souls_crowded.png");
  ASSERT_TRUE(gc->ControllGameEnabled());

  // Against the enemy of 1800 before the girl, mid-swing.
  Drop(player, floors[0].Get());
  ASSERT_EQ(player->CurrentFloor(), floors[0].Get());
  Advance(0.45);
  Shot("souls_duel.png");
}

}  // namespace
