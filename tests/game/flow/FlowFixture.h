#pragma once
// The level's flow on the code-built battlefield: a game camera, the camera
// rig, the tutorial, the catalogue of levels, the controller, and a canvas
// whose full-screen surface carries the drag input. Fighters have a small
// state machine whose attack lands one finishing hit, so duels play out.
#include "FieldFixture.h"
#include "engine/input/Pointer.h"
#include "engine/render/Camera.h"
#include "game/flow/CameraManager.h"
#include "game/flow/GameController.h"
#include "game/flow/GamePlayController.h"
#include "game/flow/Screens.h"
#include "game/flow/TutorialManager.h"
#include "game/level/LevelManager.h"

namespace flowtest {

using fieldtest::Op;
using fieldtest::SoulType;
using game::SoulData;

// Screens that only keep play going: the surface follows the gameplay
// screen, and results are recorded.
struct TestScreens : game::Screens {
  engine::SceneNode* surface = nullptr;
  std::vector<bool> results;
  std::vector<std::string> notes;
  int offers = 0;
  bool offerPopup = false;
  void ShowLevelNote(std::string_view text) override { notes.emplace_back(text); }
  void ShowGamePlay() override { surface->SetActive(true); }
  void HideGamePlay() override { surface->SetActive(false); }
  bool GamePlayShown() const override { return surface->ActiveSelf(); }
  void OpenComplete(bool isWin, int) override { results.push_back(isWin); }
  bool OpenChooseWeapon(int) override {
    ++offers;
    return offerPopup;
  }
};

class FlowTest : public fieldtest::FieldTest {
 protected:
  FlowTest() { floorWidth = 3; }
  void SetUp() override;
  void TearDown() override;

  // Builds the level as the current one and runs it to the start of play.
  void Start(game::LevelData level);
  static game::LevelData Level(int quest, std::vector<game::CastleData> castles, int power = 10);

  engine::Vec2 ScreenOf(engine::Vec3 world) const;
  // Presses on the player, drags in steps to the floor and lets go, then
  // waits until control comes back or the level ends (at most `seconds`).
  void DropOn(game::Floor* floor, double seconds = 10);
  void Drag(engine::Vec2 from, engine::Vec2 to, int steps = 6);
  void WaitForControl(double seconds);
  game::Floor* EnemyFloor(int castle, int floor) const {
    return FloorAt(map->GetCometitorCastleAt(castle), floor);
  }
  game::Player* PlayerOf() const { return map->GetPlayer(); }

  engine::Camera* camera = nullptr;
  game::CameraManager* rig = nullptr;
  game::GameController* gc = nullptr;
  game::GamePlayController* input = nullptr;
  game::LevelManager* levels = nullptr;
  TestScreens screens;
};

}  // namespace flowtest
