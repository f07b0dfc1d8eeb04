// The hint and undo buttons in the game scene, used as a player does: drags
// on the commander, taps on the real buttons. The drops, the rebuilt level
// and the lit floor are read from the live battlefield.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <vector>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "PlayFixture.h"
#include "app/backend/FingerTargets.h"
#include "engine/content/ContentLibrary.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "game/battle/field/Castle.h"
#include "game/battle/field/Floor.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Player.h"
#include "game/economy/DataManager.h"
#include "game/flow/CameraManager.h"
#include "game/flow/PlayAssist.h"
#include "game/flow/TutorialManager.h"
#include "game/framework/GameStore.h"
#include "game/solver/Solver.h"
#include "game/ui/UICommon.h"
#include "game/ui/UIHint.h"

namespace {

using game::DataManager;
using game::Drop;
using game::PlayAssist;
using game::SoulData;

// 3 beats 2 (5), then 4 (9), then 8; the top floor first kills him.
const char* kLadder = R"({"Castles": [{"data": [
    "Commander-1-8", "", "",  "Commander-1-4", "", "",  "Commander-1-2", "", ""]}],
    "PlayerStat": 3, "Quest": 1})";
// The same with a trap on the ground floor: taking it first (3 - 2) leaves a
// commander who beats nobody.
const char* kSpoilable = R"({"Castles": [{"data": [
    "Commander-1-8", "", "",  "Commander-1-4", "", "",  "Commander-1-2", "", "",
    "Trap-0-2-Subtraction", "", ""]}], "PlayerStat": 3, "Quest": 1})";

const std::string kHint = "Hint/Panel/ButtonHint/Face";
const std::string kUndo = "Hint/Panel/ButtonUndo/Face";

class AssistTest : public testsupport::PlayTest {
 protected:
  PlayAssist& Assist() { return *PlayAssist::Instance; }
  game::MapManager& Map() { return *game::MapManager::Instance; }
  game::Player& PlayerSoul() { return *Map().GetPlayer(); }
  bool Pressable(const std::string& path) {
    engine::SceneNode* n = world.Find(path);
    auto* b = n ? n->GetComponent<engine::Button>() : nullptr;
    return b && n->ActiveInHierarchy() && b->IsInteractable();
  }
  bool Shown(const std::string& path) {
    engine::SceneNode* n = world.Find(path);
    return n && n->ActiveInHierarchy();
  }
  int Commanders() {
    return game::MapManager::GetSoulCountAt(Map().CompetitorCastles(), SoulData::SoulType::Commander);
  }
  // Until the user could drag again (or the level is over).
  void Settle() {
    Advance(0.2);
    for (double t = 0; t < 30 && gc->Started() && !Assist().CanAsk(); t += 0.05) Advance(0.05);
  }
  // A finger takes the commander to the floor built from record `drop`.
  void DropOn(Drop drop) {
    game::Floor* floor = game::LiveFloorOf(Map(), drop);
    ASSERT_NE(floor, nullptr);
    engine::Vec2 from = app::ScreenOf(app::MiddleOf(*PlayerSoul().Node()));
    engine::Vec2 to = app::ScreenOf(app::MiddleOf(*floor->Node()));
    Press(from);
    DragTo(from, to);
    Release(to);
    Settle();
  }
  void TapWhenPressable(const std::string& path) {
    ASSERT_TRUE(Pressable(path)) << path;
    Tap(path);
  }
  void WaitForUndo() {
    for (double t = 0; t < 60 && Assist().Undoing(); t += 0.05) Advance(0.05);
    ASSERT_FALSE(Assist().Undoing());
    Settle();
  }
  static std::string LevelFile(const char* name) {
    std::ifstream in(engine::ContentLibrary::DefaultDirectory() + "/levels/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // With BRAWNIX_SHOT_DIR set, the frame as drawn at 540 x 960.
  void Shot(const char* file) {
    const char* dir = std::getenv("BRAWNIX_SHOT_DIR");
    if (!dir) return;
    std::unique_ptr<engine::RenderDevice> device = engine::RenderDevice::CreateOffscreen(540, 960);
    if (!device) return;
    engine::RenderSystem& rendering = world.System<engine::RenderSystem>();
    rendering.SetDevice(device.get());
    world.Tick(frame);
    EXPECT_TRUE(device->SavePng(std::string(dir) + "/" + file));
    rendering.SetDevice(nullptr);
  }
};

TEST_F(AssistTest, UndoTakesBackTheLastDropOnceForItsPrice) {
  Play(kLadder);
  game::UIHint& ui = *game::UIHint::Instance;
  ASSERT_EQ(ui.undoPaysWith, "coins");
  const float price = static_cast<float>(ui.undoPrice);
  DataManager::SetCoin(price * 2 + 10);
  EXPECT_TRUE(Shown(kUndo));
  EXPECT_FALSE(Pressable(kUndo)) << "nothing to take back yet";

  DropOn({0, 0});
  EXPECT_FLOAT_EQ(PlayerSoul().Stat(), 5);
  EXPECT_EQ(Commanders(), 2);
  TapWhenPressable(kUndo);
  EXPECT_TRUE(Assist().Undoing());
  WaitForUndo();
  EXPECT_FALSE(Shown("Hint/Cover"));
  EXPECT_FLOAT_EQ(DataManager::GetCoin(), price + 10);
  EXPECT_FLOAT_EQ(PlayerSoul().Stat(), 3);
  EXPECT_EQ(Commanders(), 3);
  EXPECT_TRUE(Assist().Drops().empty());
  EXPECT_FALSE(Pressable(kUndo)) << "once per drop";
  EXPECT_EQ(world.TimeScale(), 1.0f);

  // Two drops, the second taken back: the first is replayed out of sight.
  DropOn({0, 0});
  DropOn({0, 1});
  ASSERT_FLOAT_EQ(PlayerSoul().Stat(), 9);
  TapWhenPressable(kUndo);
  WaitForUndo();
  EXPECT_FLOAT_EQ(DataManager::GetCoin(), 10);
  EXPECT_FLOAT_EQ(PlayerSoul().Stat(), 5);
  EXPECT_EQ(Commanders(), 2);
  ASSERT_EQ(Assist().Drops().size(), 1u);
  EXPECT_EQ(Assist().Drops()[0].drop, (Drop{0, 0}));
  EXPECT_TRUE(gc->Started());

  // Short of coins and no ad to watch: the notice says so and nothing changes.
  DropOn({0, 1});
  ASSERT_FLOAT_EQ(PlayerSoul().Stat(), 9);
  TapWhenPressable(kUndo);
  Advance(1);
  EXPECT_FALSE(Assist().Undoing());
  EXPECT_FLOAT_EQ(PlayerSoul().Stat(), 9);
  EXPECT_FLOAT_EQ(DataManager::GetCoin(), 10);
  ASSERT_TRUE(Shown("Hint/Notice"));
  EXPECT_EQ(world.Find("Hint/Notice/Card/Title")->GetComponent<engine::Text>()->text,
            ui.noVideoTitle);
  EXPECT_FALSE(Shown("Hint/Notice/Card/ButtonRestart"));
  Tap("Hint/Notice/Card/ButtonClose/Face");
  EXPECT_FALSE(Shown("Hint/Notice"));

  // And the level plays on to its win after the undos.
  DropOn({0, 2});
  for (double t = 0; t < 10 && !gc->Ended(); t += 0.1) Advance(0.1);
  EXPECT_TRUE(gc->Ended());
  EXPECT_FALSE(Shown(kUndo));
}

TEST_F(AssistTest, ALossEarnsOneFreeHintThatLightsTheNextDrop) {
  Play(kLadder);
  EXPECT_TRUE(Shown("Hint/Panel/ButtonHint/Face/AdBadge"));
  DropOn({0, 2});  // 3 against 8
  for (double t = 0; t < 10 && !gc->Ended(); t += 0.1) Advance(0.1);
  ASSERT_TRUE(gc->Ended());
  EXPECT_EQ(game::StoreOf(world).GetInt(PlayAssist::FreeHintKey, 0), 1);

  // Try again from the loss panel, as a player does.
  Advance(1);
  Tap("Complete/Lose/ButtonClose");
  for (double t = 0; t < 12 && !gc->Started(); t += 0.05) Advance(0.05);
  Advance(0.6);
  EXPECT_TRUE(Shown("Hint/Panel/ButtonHint/Face/FreeBadge"));
  TapWhenPressable(kHint);
  game::TutorialManager& tutorial = *game::TutorialManager::Instance;
  game::Floor* next = game::LiveFloorOf(Map(), {0, 0});
  EXPECT_TRUE(tutorial.Showing());
  EXPECT_EQ(tutorial.HintFloor(), next);
  ASSERT_NE(next->PSSelecting.Get(), nullptr);
  EXPECT_TRUE(next->PSSelecting->ActiveInHierarchy());
  EXPECT_EQ(game::StoreOf(world).GetInt(PlayAssist::FreeHintKey, 0), 0);
  EXPECT_TRUE(Shown("Hint/Panel/ButtonHint/Face/AdBadge"));

  // Following the hand puts the hint away (the first levels' own guide may show on).
  DropOn({0, 0});
  EXPECT_EQ(tutorial.HintFloor(), nullptr);
  EXPECT_FALSE(next->PSSelecting->ActiveInHierarchy());
  // The second hint is an ad, and there is none this run: nothing is lit, the notice says why.
  TapWhenPressable(kHint);
  Advance(0.5);
  EXPECT_EQ(tutorial.HintFloor(), nullptr);
  EXPECT_TRUE(Shown("Hint/Notice"));
  EXPECT_FALSE(Shown("Hint/Notice/Card/ButtonRestart"));
}

TEST_F(AssistTest, ASpoiltLevelSaysSoAndOffersARestart) {
  Play(kSpoilable);
  DropOn({0, 0});  // the trap
  ASSERT_FLOAT_EQ(PlayerSoul().Stat(), 1);
  ASSERT_TRUE(gc->Started());
  TapWhenPressable(kHint);
  ASSERT_TRUE(Shown("Hint/Notice"));
  game::UIHint& ui = *game::UIHint::Instance;
  EXPECT_EQ(world.Find("Hint/Notice/Card/Title")->GetComponent<engine::Text>()->text,
            ui.unwinnableTitle);
  EXPECT_TRUE(Shown("Hint/Notice/Card/ButtonRestart"));
  EXPECT_FALSE(Pressable(kHint));
  Shot("hint_unwinnable.png");

  Tap("Hint/Notice/Card/ButtonRestart/Face");
  EXPECT_FALSE(Shown("Hint/Notice"));
  for (double t = 0; t < 12 && !gc->Started(); t += 0.05) Advance(0.05);
  Advance(0.6);
  EXPECT_FLOAT_EQ(PlayerSoul().Stat(), 3);
  EXPECT_TRUE(Assist().Drops().empty());
  EXPECT_EQ(Commanders(), 3);
}

// A search past its state cap says so, offers no restart, and charges nothing.
TEST_F(AssistTest, ASearchPastItsCapAsksForADropFirst) {
  Play(kSpoilable);  // two ways on from the start: the second meets the cap
  Assist().maxStates = 1;
  game::StoreOf(world).SetInt(PlayAssist::FreeHintKey, 1);
  TapWhenPressable(kHint);
  Frames(2);
  ASSERT_TRUE(Shown("Hint/Notice"));
  EXPECT_EQ(world.Find("Hint/Notice/Card/Title")->GetComponent<engine::Text>()->text,
            game::UIHint::Instance->gaveUpTitle);
  EXPECT_FALSE(Shown("Hint/Notice/Card/ButtonRestart"));
  EXPECT_EQ(game::StoreOf(world).GetInt(PlayAssist::FreeHintKey, 0), 1);
  Tap("Hint/Notice/Card/ButtonClose/Face");
  EXPECT_FALSE(Shown("Hint/Notice"));
  EXPECT_TRUE(gc->Started());

  // A notice about one level never stays over the next.
  TapWhenPressable(kHint);
  Frames(2);
  ASSERT_TRUE(Shown("Hint/Notice"));
  gc->ResetAndInitLevel();
  Frames(2);
  EXPECT_FALSE(Shown("Hint/Notice"));
}

// What a player sees of a level: the power, every soul still standing by
// kind, the castles still to take, the floor he stands on and the camera.
struct FieldView {
  float power = 0;
  std::vector<int> souls;
  int enemyCastles = 0;
  int towerFloors = 0;
  std::optional<Drop> standsOn;
  float cameraX = 0;
  bool operator==(const FieldView& o) const {
    return power == o.power && souls == o.souls && enemyCastles == o.enemyCastles &&
           towerFloors == o.towerFloors && standsOn == o.standsOn &&
           std::abs(cameraX - o.cameraX) < 1e-3f;
  }
};

void PrintTo(const FieldView& v, std::ostream* os) {
  *os << "power " << v.power << ", castles " << v.enemyCastles << ", tower " << v.towerFloors
      << ", camera " << v.cameraX << ", souls";
  for (int n : v.souls) *os << " " << n;
  if (v.standsOn) *os << ", on " << v.standsOn->castle << "/" << v.standsOn->floor;
}

// On shipped levels of several castles with keys, chests and a boss: each
// drop of the way through is taken back and made again, and the level the
// undo leaves is the one the player saw before that drop.
class UndoShippedTest : public AssistTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UndoShippedTest, EveryDropTakenBackLeavesTheLevelAsBefore) {
  Play(LevelFile(GetParam()));
  ASSERT_TRUE(gc->Started());
  auto view = [&] {
    FieldView v;
    v.power = PlayerSoul().Stat();
    for (int t = 0; t < SoulData::kSoulTypeCount; ++t)
      v.souls.push_back(game::MapManager::GetSoulCountAt(Map().CompetitorCastles(),
                                                         static_cast<SoulData::SoulType>(t)));
    v.enemyCastles = static_cast<int>(Map().CompetitorCastles().size());
    for (const auto& c : Map().PlayerCastles()) v.towerFloors += c->FloorCount();
    if (game::Floor* f = PlayerSoul().CurrentFloor()) v.standsOn = game::DropOf(Map(), *f);
    v.cameraX = game::CameraManager::Instance->CameraGame->Node()->Position().x;
    return v;
  };
  const std::vector<Drop> order = game::Solve(*gc->GetLevelData()).winningOrder;
  ASSERT_GE(order.size(), 4u);
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    SCOPED_TRACE("drop " + std::to_string(i));
    DataManager::SetCoin(1000);
    const FieldView before = view();
    DropOn(order[i]);
    ASSERT_TRUE(gc->Started());
    TapWhenPressable(kUndo);
    WaitForUndo();
    EXPECT_EQ(view(), before);
    ASSERT_EQ(Assist().Drops().size(), i);
    DropOn(order[i]);
  }
  DropOn(order.back());
  for (double t = 0; t < 20 && !gc->Ended(); t += 0.1) Advance(0.1);
  EXPECT_TRUE(gc->Ended());
  EXPECT_EQ(Assist().Drops().size(), order.size());
}

INSTANTIATE_TEST_SUITE_P(Levels, UndoShippedTest, ::testing::Values("029.json", "033.json"));

// A shipped level as the player sees it: the free hint shown, then the undo
// button priced in coins after a drop.
TEST_F(AssistTest, OnAShippedLevelTheHintAndTheUndoButton) {
  Play(LevelFile("005.json"));
  // Past the first levels' own guide, as level 5 is played.
  game::LevelManager* lm = game::LevelManager::Instance;
  lm->MutableLevels() = std::vector<game::LevelData>(5, lm->MutableLevels()[0]);
  lm->currentLevel = 5;
  game::StoreOf(world).SetInt(PlayAssist::FreeHintKey, 5);
  DataManager::SetCoin(120);
  game::UICommon::Instance->ReloadCoin(false);
  gc->ResetAndInitLevel();
  for (double t = 0; t < 12 && !gc->Started(); t += 0.05) Advance(0.05);
  Advance(3);  // the HUD's level row settled
  TapWhenPressable(kHint);
  ASSERT_TRUE(game::TutorialManager::Instance->Showing());
  Advance(1.2);  // the hand half way
  Shot("hint_shown.png");

  game::Floor* lit = game::TutorialManager::Instance->HintFloor();
  ASSERT_NE(lit, nullptr);
  std::optional<Drop> drop = game::DropOf(Map(), *lit);
  ASSERT_TRUE(drop.has_value());
  DropOn(*drop);
  Advance(1.5);  // the label counted up
  EXPECT_TRUE(Pressable(kUndo));
  EXPECT_TRUE(Shown("Hint/Panel/ButtonUndo/Face/CoinBadge"));
  Shot("undo_button.png");
}

}  // namespace
