// The moves the browser test is given: played through the pointer as a finger would, they win
// levels 1 to 3 of a first launch, and a drop that does not land is handed out again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/backend/GameScene.h"
#include "app/backend/NextMoveProbe.h"
#include "engine/content/ContentLibrary.h"
#include "engine/input/Pointer.h"
#include "engine/store/PrefsStore.h"
#include "game/services/AdsOptions.h"
#include "support/WorldFixture.h"

namespace {

using engine::Vec2;

// Builds the whole game headless in the fixture's world, with ads off and a temporary data folder.
// The tests then alternate between asking the probe for a move and playing it through the shared
// pointer.
class NextMoveProbeTest : public testsupport::WorldTest {
 protected:
  void SetUp() override {
    engine::SetPrefs(nullptr);
    char tmpl[] = "/tmp/brawnix-probe-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    // mkdtemp has replaced the X's in tmpl by now, so this is the real folder name.
    folder = tmpl;
    engine::Pointer().SetScreenSize({1080, 1920});
    std::vector<engine::PointerEvent> stale;
    // The pointer outlives a single test: events left in its queue, or a button still held, would
    // be taken for this test's input.
    engine::Pointer().Drain(stale);
    engine::Pointer().SetState({0, 0}, false);
    adsOptions = {{game::AdsMode::Off, 1}, folder};
    world.Services().Set<game::AdsOptions>(adsOptions);
    ASSERT_TRUE(library.Load(engine::ContentLibrary::DefaultDirectory()));
    world.Services().SetContentFolder(engine::ContentLibrary::DefaultDirectory());
    world.Services().Set<engine::ContentLibrary>(library);
    services.content = &library;
    services.contentDir = engine::ContentLibrary::DefaultDirectory();
    services.headless = true;
    // Comes last, so the ads options, the content library and the screen size are in place while
    // the scene is built.
    ASSERT_TRUE(app::BuildGame(world, services));
  }
  void TearDown() override {
    // Both services are members of this fixture and are destroyed before its base class, so they
    // are unregistered first.
    world.Services().Remove<engine::ContentLibrary>(library);
    world.Services().Remove<game::AdsOptions>(adsOptions);
    engine::SetPrefs(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  void Tap(Vec2 at) {
    engine::Pointer().Push(engine::PointerAction::Down, at);
    // A frame between Down and Up lets the game see the press and the release separately.
    Frames(1);
    engine::Pointer().Push(engine::PointerAction::Up, at);
    Frames(1);
  }
  void Drag(Vec2 from, Vec2 to) {
    engine::Pointer().Push(engine::PointerAction::Down, from);
    Frames(1);
    for (int i = 1; i <= 6; ++i) {
      // Six steps, one frame each: a drag from x = 0 to x = 600 passes 100, 200 and so on, and is
      // at 600 before the release.
      engine::Pointer().Push(engine::PointerAction::Move, from + (to - from) * (i / 6.0f));
      Frames(1);
    }
    engine::Pointer().Push(engine::PointerAction::Up, to);
    Frames(1);
  }
  // Asks until the probe has something to do, at most `seconds` of game time.
  app::NextMove NextAction(double seconds = 15) {
    app::NextMove m = probe.Next(world);
    // Asks again every 0.1 s of game time, about 150 times for the default 15 s. If time runs out
    // the result is still "wait", which callers have to check.
    for (double t = 0; m.kind == "wait" && t < seconds; t += 0.1) {
      Advance(0.1);
      m = probe.Next(world);
    }
    return m;
  }

  engine::ContentLibrary library{world};
  app::AppServices services;
  app::NextMoveProbe probe;
  std::string folder;
  game::AdsOptions adsOptions;  // in the world's services, as the app's session puts them
};

TEST_F(NextMoveProbeTest, ItsMovesWinTheFirstThreeLevelsThroughThePointer) {
  std::vector<int> won;
  // The cap of 200 steps ends a run that makes no progress, and the comparison with levels 1 to 3
  // then fails.
  for (int step = 0; step < 200 && won.size() < 3; ++step) {
    app::NextMove m = NextAction();
    ASSERT_NE(m.kind, "wait") << "nothing to do after 15 s at step " << step;
    ASSERT_FALSE(m.complete && !m.win) << "level " << m.level << " lost";
    // A won level can be reported on several steps in a row, so it is added only when it differs
    // from the last one: 1, 1, 2 gives 1, 2.
    if (m.complete && (won.empty() || won.back() != m.level)) won.push_back(m.level);
    if (m.kind == "tap") Tap(m.press);
    if (m.kind == "drag") {
      EXPECT_LT(m.dropIndex, m.drops);
      Drag(m.press, m.drop);
    }
    Advance(0.3);
  }
  EXPECT_EQ(won, (std::vector<int>{1, 2, 3}));
  app::NextMove after = NextAction();
  EXPECT_GT(after.coins, 0);
}

TEST_F(NextMoveProbeTest, ADropThatMissesItsFloorIsHandedOutAgain) {
  app::NextMove m = NextAction();
  // Taps through whatever comes before the first drag, five moves at most.
  for (int i = 0; i < 5 && m.kind != "drag"; ++i) {
    if (m.kind == "tap") Tap(m.press);
    Advance(0.3);
    m = NextAction();
  }
  ASSERT_EQ(m.kind, "drag");
  ASSERT_EQ(m.dropIndex, 0);
  // Let go over the sky, far from any floor.
  Drag(m.press, {m.press.x, 60});
  // Gives the missed drop a second to settle before the probe is asked again.
  Advance(1);
  app::NextMove again = NextAction();
  EXPECT_EQ(again.kind, "drag");
  // Still index 0 and the same target to within one unit: the miss did not count as a drop made.
  EXPECT_EQ(again.dropIndex, 0);
  EXPECT_NEAR(again.drop.x, m.drop.x, 1);
  EXPECT_NEAR(again.drop.y, m.drop.y, 1);
}

}  // namespace
