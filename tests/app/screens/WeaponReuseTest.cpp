// After a lost level and "Try again", the weapon on a floor stands upright in
// its own floor. The hero's sword and the floor's sword are copies of one
// template, so the sword the dead hero held (turned with his fallen arm)
// goes back to the same pool, and the rebuilt floor takes it first.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "PlayFixture.h"
#include "engine/physics/BoxCollider.h"
#include "game/battle/field/Castle.h"
#include "game/battle/field/Floor.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Player.h"
#include "game/battle/souls/PlayerSkin.h"
#include "game/battle/souls/Weapon.h"

namespace {

using engine::Vec2;
using engine::Vec3;

std::string LevelFour() {
  std::ifstream in(engine::ContentLibrary::DefaultDirectory() + "/levels/004.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class WeaponReuseTest : public testsupport::PlayTest {
 protected:
  game::Floor* FloorAt(int index) {
    return game::MapManager::Instance->CompetitorCastles()[0]->Floors()[index].Get();
  }
  game::Weapon* WeaponOn(game::Floor* floor) {
    for (const auto& soul : floor->Souls())
      if (auto* w = soul ? soul->Node()->GetComponent<game::Weapon>() : nullptr) return w;
    return nullptr;
  }
  // Drops the commander on the top floor's stronger enemy and lets him lose.
  void LoseOnTheTopFloor() {
    game::Player* player = game::MapManager::Instance->GetPlayer();
    game::Floor* top = FloorAt(2);
    const Vec2 from = ScreenOf(player->Node()->Position() + Vec3{0, 0.9f, 0});
    const Vec2 to = ScreenOf(top->Node()->Position() + Vec3{0, top->SizeHeight() / 2, 0});
    Press(from);
    DragTo(from, to);
    Release(to);
    EXPECT_EQ(player->CurrentFloor(), top);
    for (double t = 0; t < 8 && !gc->Ended(); t += 0.05) Advance(0.05);
    ASSERT_TRUE(gc->Ended());
  }
};

TEST_F(WeaponReuseTest, AfterTryAgainTheFloorsSwordStandsUprightInItsFloor) {
  Play(LevelFour());
  ASSERT_NE(WeaponOn(FloorAt(1)), nullptr);
  LoseOnTheTopFloor();
  // The fallen hero's arm leaves his sword turned over.
  game::PlayerSkin* skin = game::MapManager::Instance->GetPlayer()->m_playerSkin.Get();
  ASSERT_NE(skin, nullptr);
  ASSERT_NE(skin->weaponRight.Get(), nullptr);
  skin->weaponRight->SetRotation(engine::Quat::Euler(0, 0, 170));
  Advance(2.5);  // the complete screen takes taps
  Tap("Complete/Lose/ButtonClose");
  for (double t = 0; t < 12 && !gc->Started(); t += 0.05) Advance(0.05);
  ASSERT_TRUE(gc->Started());

  game::Floor* floor = FloorAt(1);
  game::Weapon* sword = WeaponOn(floor);
  ASSERT_NE(sword, nullptr);
  const Vec3 up = sword->Node()->TransformDirection({0, 1, 0});
  EXPECT_GT(up.y, 0.999f) << "turned: up is (" << up.x << ", " << up.y << ", " << up.z << ")";
  // Its box, as drawn, lies inside its own floor, clear of the floor line.
  const engine::BoxCollider* box = sword->Node()->GetComponent<engine::BoxCollider>();
  const float base = floor->Node()->Position().y;
  for (float end : {-0.5f, 0.5f}) {
    const Vec3 p = sword->Node()->TransformPoint(box->center + Vec3{0, end * box->size.y, 0});
    EXPECT_GT(p.y, base + 0.05f);
    EXPECT_LT(p.y, base + floor->SizeHeight());
  }
  EXPECT_NEAR(sword->Node()->LossyScale().y, 1, 1e-4f);
}

}  // namespace
