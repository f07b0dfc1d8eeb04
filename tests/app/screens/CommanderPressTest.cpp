// The commander is picked up by a press anywhere on his figure, his sword or
// his power label, through the real pointer path of the gameplay screen; a
// press clearly beside him picks up nothing.
#include <string>

#include "PlayFixture.h"
#include "engine/render/TextLabel3D.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Player.h"
#include "game/battle/souls/PlayerSkin.h"
#include "game/battle/souls/StatShow.h"
#include "game/flow/GamePlayController.h"

namespace {

using engine::Vec2;
using engine::Vec3;

class CommanderPressTest : public testsupport::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    Play(R"({"Castles": [{"data": ["Commander-1-3", "", ""]}], "PlayerStat": 1234, "Quest": 1})");
    player = game::MapManager::Instance->GetPlayer();
    ASSERT_NE(player, nullptr);
  }
  // Presses at a world point, reads who is held, lets go where he pressed.
  bool PicksHimUp(Vec3 at) {
    const Vec2 screen = ScreenOf(at);
    Press(screen);
    const bool held = game::GamePlayController::Instance->player.Get() == player;
    Release(screen);
    return held;
  }
  Vec3 Feet() const { return player->Node()->Position() + Vec3{0, 0.05f, 0}; }
  game::Player* player = nullptr;
};

TEST_F(CommanderPressTest, HisFeetSwordAndLabelPickHimUp) {
  EXPECT_TRUE(PicksHimUp(Feet()));
  game::PlayerSkin* skin = player->m_playerSkin.Get();
  ASSERT_NE(skin, nullptr);
  engine::SceneNode* sword = skin->weaponRight.Get();
  ASSERT_NE(sword, nullptr);
  EXPECT_TRUE(PicksHimUp(sword->TransformPoint({0, 0.6f, 0}))) << "the blade";
  const game::StatShow* label = player->GetStatShow();
  ASSERT_NE(label, nullptr);
  const Vec3 text = label->textLabel->Node()->Position();
  EXPECT_TRUE(PicksHimUp(text)) << "the label's middle";
  // The last digits of a four-digit power, and the top of the figures.
  const float half = label->textLabel->fontSize / 2;
  EXPECT_TRUE(PicksHimUp(text + Vec3{0.5f, half * 0.8f, 0})) << "the label's right end";
  EXPECT_TRUE(PicksHimUp(text + Vec3{-0.5f, half * 0.8f, 0})) << "the label's left end";
}

TEST_F(CommanderPressTest, APressClearlyBesideHimPicksUpNothing) {
  for (Vec3 off : {Vec3{-1.3f, 1, 0}, Vec3{1.6f, 1, 0}, Vec3{0, 3.6f, 0}})
    EXPECT_FALSE(PicksHimUp(Feet() + off)) << off.x << ", " << off.y;
  EXPECT_TRUE(PicksHimUp(Feet()));  // and he is still there to be taken
}

}  // namespace
