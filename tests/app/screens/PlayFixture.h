#pragma once
// The game scene as a player meets it (HUD, gameplay screen, real content),
// playing a level the test writes, from the start button. Pointer helpers
// press, drag and release like a finger.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/backend/GameScene.h"
#include "engine/content/ContentLibrary.h"
#include "engine/input/Pointer.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/DataManager.h"
#include "game/flow/CameraManager.h"
#include "game/flow/GameController.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelManager.h"
#include "game/services/AdsOptions.h"
#include "support/WorldFixture.h"

namespace testsupport {

class PlayTest : public WorldTest {
 protected:
  void SetUp() override {
    engine::SetPrefs(nullptr);
    char tmpl[] = "/tmp/brawnix-play-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder = tmpl;
    SetView({540, 960});
  }
  void TearDown() override {
    world.Services().Remove<engine::ContentLibrary>(library);
    world.Services().Remove<game::AdsOptions>(adsOptions);
    engine::SetPrefs(nullptr);
    engine::Pointer().SetScreenSize({540, 960});
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  void SetView(engine::Vec2 size) {
    engine::Pointer().SetScreenSize(size);
    std::vector<engine::PointerEvent> stale;
    engine::Pointer().Drain(stale);
    engine::Pointer().SetState({0, 0}, false);
  }

  // The game scene as the app builds it: the shipped content in the world's
  // services, headless, the ads as asked (their journal in the test's folder).
  void BuildGameScene(game::AdsMode ads = game::AdsMode::Off) {
    adsOptions = {{ads, 1}, folder};
    world.Services().Set<game::AdsOptions>(adsOptions);
    ASSERT_TRUE(library.Load(engine::ContentLibrary::DefaultDirectory()));
    world.Services().SetContentFolder(engine::ContentLibrary::DefaultDirectory());
    world.Services().Set<engine::ContentLibrary>(library);
    services.content = &library;
    services.contentDir = engine::ContentLibrary::DefaultDirectory();
    services.headless = true;
    ASSERT_TRUE(app::BuildGame(world, services));
  }

  // A later launch (no first-play shortcut), then `levelJson` from the start
  // button as level `number` (1 and 2 show the tutorial's hand), run until
  // play has started and the buttons have slid in.
  void Play(const std::string& levelJson, int number = 1) {
    game::LevelParseResult parsed = game::ParseLevel(levelJson, "test level");
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    game::DataManager::SetFirstPlayTime(false);
    game::DataManager::SetCurrentLevel(number);
    BuildGameScene();
    if (HasFatalFailure()) return;
    gc = game::GameController::Instance;
    ASSERT_NE(gc, nullptr);
    Advance(1.3);
    game::LevelManager* lm = game::LevelManager::Instance;
    ASSERT_NE(lm, nullptr);
    lm->MutableLevels().assign(static_cast<std::size_t>(number), parsed.level);
    lm->currentLevel = number;
    Tap("Start/ButtonStart/Face");
    ASSERT_NE(gc->GetLevelData(), nullptr);
    for (double t = 0; t < 12 && !gc->Started(); t += 0.02) {
      Advance(0.02);
      if (onPreview) onPreview();
    }
    ASSERT_TRUE(gc->Started());
    Advance(0.6);  // the gameplay buttons slide in
  }

  void LayoutAll() {
    for (engine::Canvas* c : Canvases()) c->Layout();
  }
  std::vector<engine::Canvas*> Canvases() {
    std::vector<engine::Canvas*> out;
    for (const char* root : {"HUD", "GamePlay"})
      if (engine::SceneNode* n = world.Find(root))
        if (auto* c = n->GetComponent<engine::Canvas>()) out.push_back(c);
    return out;
  }
  void Tap(const std::string& path) {
    engine::SceneNode* n = world.Find(path);
    ASSERT_NE(n, nullptr) << path;
    for (engine::SceneNode* p = n; p; p = p->Parent())
      if (auto* c = p->GetComponent<engine::Canvas>()) c->Layout();
    const engine::Vec2 at = n->GetComponent<engine::RectTransform>()->ScreenCenter();
    engine::Pointer().Push(engine::PointerAction::Down, at);
    engine::Pointer().Push(engine::PointerAction::Up, at);
    Frames(1);
  }

  engine::Camera& GameCamera() { return *game::CameraManager::Instance->CameraGame.Get(); }
  engine::Vec2 ScreenOf(engine::Vec3 world) { return GameCamera().WorldToScreenPoint(world).xy(); }

  // Real frames: the game's own time stands still under an ad, the pause or the leave
  // question, and these still end.
  template <class F>
  bool RunUntil(F&& done, double limit = 30) {
    for (double t = 0; t <= limit; t += frame) {
      if (done()) return true;
      world.Tick(frame);
    }
    return done();
  }
  void RealSeconds(double s) {
    for (double t = 0; t + 1e-9 < s; t += frame) world.Tick(frame);
  }

  // A finger: down, a few moves, up, a frame between each.
  void Press(engine::Vec2 at) {
    engine::Pointer().Push(engine::PointerAction::Down, at);
    Frames(1);
  }
  void DragTo(engine::Vec2 from, engine::Vec2 to) {
    for (int i = 1; i <= 6; ++i) {
      engine::Pointer().Push(engine::PointerAction::Move, from + (to - from) * (i / 6.0f));
      Frames(1);
    }
  }
  void Release(engine::Vec2 at) {
    engine::Pointer().Push(engine::PointerAction::Up, at);
    Frames(1);
  }

  std::function<void()> onPreview;  // called every 0.02 s until play starts
  engine::ContentLibrary library{world};
  app::AppServices services;
  std::string folder;
  game::AdsOptions adsOptions;  // in the world's services, as the app's session puts them
  game::GameController* gc = nullptr;
};

}  // namespace testsupport
