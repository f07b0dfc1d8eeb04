#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "app/backend/Runner.h"
#include "app/backend/Showcase.h"
#include "engine/audio/AudioDevice.h"
#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/UiEventSystem.h"

using namespace engine;

TEST(RunnerTest, ClickScripts) {
  struct Case {
    const char* text;
    bool ok;
    double time;
    float x, y;
    const char* path;
  } cases[] = {
      {"540,960", true, 0.5, 540, 960, ""},
      {"540.5,10@2.25", true, 2.25, 540.5f, 10, ""},
      {"Canvas/TapButton@1", true, 1, 0, 0, "Canvas/TapButton"},
      {"Canvas/TapButton", true, 0.5, 0, 0, "Canvas/TapButton"},
      {"", false, 0, 0, 0, ""},
      {"@1", false, 0, 0, 0, ""},
      {"1,2@", false, 0, 0, 0, ""},
      {"1,2@-1", false, 0, 0, 0, ""},
      {"1,2@soon", false, 0, 0, 0, ""},
      {"1,", false, 0, 0, 0, ""},
      {",2", false, 0, 0, 0, ""},
      {"1,2,3", false, 0, 0, 0, ""},
      {"nan,1", false, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    auto click = app::ParseClick(c.text);
    ASSERT_EQ(click.has_value(), c.ok) << c.text;
    if (!click) continue;
    EXPECT_DOUBLE_EQ(click->time, c.time) << c.text;
    EXPECT_EQ(click->nodePath, c.path) << c.text;
    if (click->position) {
      EXPECT_EQ(*click->position, Vec2(c.x, c.y)) << c.text;
    }
    EXPECT_EQ(click->position.has_value(), *c.path == '\0') << c.text;
  }
}

namespace {
// What a run leaves behind, read just before its world goes.
struct Outcome {
  int clicks = -1;
  double time = -1;
  std::uint64_t frames = 0;
  std::string countText;
  bool paused = false;
};

app::RunOptions Watch(Outcome& out) {
  app::RunOptions run;
  run.beforeExit = [&out](World& world) {
    out.time = world.TimeExact();
    out.frames = world.FrameCount();
    if (SceneNode* n = world.Find("Showcase"))
      if (auto* c = n->GetComponent<app::ShowcaseController>()) {
        out.clicks = c->Clicks();
        out.countText = c->countText ? c->countText->text : "";
      }
  };
  return run;
}
}  // namespace

TEST(RunnerTest, HeadlessShowcaseCountsScriptedClicksAndStopsOnTime) {
  app::GlobalOptions opts;
  Outcome out;
  app::RunOptions run = Watch(out);
  run.seconds = 1.25;
  run.clicks = {*app::ParseClick("Canvas/TapButton@0.2"), *app::ParseClick("Canvas/TapButton@0.6"),
                *app::ParseClick("540,100@0.8")};  // far from the button
  LogCapture log;
  EXPECT_EQ(app::RunHeadless(opts, app::BuildShowcase, run), 0);
  EXPECT_EQ(out.clicks, 2);
  EXPECT_EQ(out.countText, "Clicks: 2");
  EXPECT_NEAR(out.time, 1.25, 1e-9);  // the last step lands on the limit
  EXPECT_EQ(out.frames, 75u);         // 1.25 s at 60 frames a second
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_TRUE(log.Contains("Showcase: clicks 2"));
}

// An ad holds game time still; the run's limit and its scripted clicks count the run's own
// clock, so a headless run under an ad still ends (it used to spin for ever).
TEST(RunnerTest, AFrozenGameStillEndsOnTimeAndTakesItsClicks) {
  app::GlobalOptions opts;
  Outcome out;
  app::RunOptions run = Watch(out);
  run.seconds = 0.5;
  run.clicks = {*app::ParseClick("Canvas/TapButton@0.2")};
  auto frozen = [](World& world, app::AppServices& s) {
    bool built = app::BuildShowcase(world, s);
    world.SetTimeScale(0);
    return built;
  };
  EXPECT_EQ(app::RunHeadless(opts, frozen, run), 0);
  EXPECT_EQ(out.time, 0);
  EXPECT_EQ(out.frames, 30u);
  EXPECT_EQ(out.clicks, 1);
}

TEST(RunnerTest, AScriptedClickWithNoTargetFailsTheRun) {
  app::GlobalOptions opts;
  Outcome out;
  app::RunOptions run = Watch(out);
  run.seconds = 0.5;
  run.clicks = {*app::ParseClick("Canvas/NoSuchButton@0.1")};
  LogCapture log;
  EXPECT_EQ(app::RunHeadless(opts, app::BuildShowcase, run), 1);
  EXPECT_TRUE(log.Contains("Scripted click: no active node \"Canvas/NoSuchButton\""));
}

TEST(RunnerTest, HeadlessFrameLimitScreenshotAndBadScene) {
  app::GlobalOptions opts;
  Outcome out;
  app::RunOptions run = Watch(out);
  run.frames = 5;
  std::filesystem::path shot = std::filesystem::temp_directory_path() /
                               ("brawnix_runner_shot_" + std::to_string(getpid()) + ".png");
  std::filesystem::remove(shot);
  run.screenshot = shot.string();
  EXPECT_EQ(app::RunHeadless(opts, app::BuildShowcase, run), 0);
  EXPECT_EQ(out.frames, 5u);
  EXPECT_GT(std::filesystem::file_size(shot), 1000u);
  std::filesystem::remove(shot);

  // A builder that fails ends the run with an error, before any frame.
  Outcome none;
  app::RunOptions failing = Watch(none);
  failing.frames = 5;
  EXPECT_EQ(app::RunHeadless(
                opts, [](World&, app::AppServices&) { return false; }, failing),
            1);
  EXPECT_EQ(none.frames, 0u);

  // A scene may end the run itself.
  Outcome quit;
  app::RunOptions open = Watch(quit);
  auto quitter = [](World& world, app::AppServices& s) {
    world.CreateNode("x");
    s.RequestQuit();
    return true;
  };
  EXPECT_EQ(app::RunHeadless(opts, quitter, open), 0);
  EXPECT_EQ(quit.frames, 0u);
}

// A real SDL window on the dummy video driver: clicks go through SDL's own
// queue and coordinate mapping, and the frame limit closes the window the
// way a user does. Counted in frames, not time, so speed does not matter.
TEST(RunnerTest, WindowShowcaseCountsAClickAndClosesCleanly) {
  app::GlobalOptions opts;
  Outcome out;
  app::RunOptions run = Watch(out);
  run.frames = 8;
  run.clicks = {*app::ParseClick("Canvas/TapButton@0")};
  run.virtualDisplayOk = true;
  int rc = app::RunWindow(opts, app::BuildShowcase, run);
  if (rc != 0 && out.frames == 0) GTEST_SKIP() << "no window on this machine";
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(out.clicks, 1);
  EXPECT_EQ(out.frames, 8u);
  EXPECT_TRUE(Audio().IsSilent());  // the device is closed again
}
