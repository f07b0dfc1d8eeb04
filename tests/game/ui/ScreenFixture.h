#pragma once
// A headless world for the popup screens: the shipped screen files loaded as
// the game loads them, taps through the pointer, a prefs store in a file of
// its own (so a test can "restart" on the same file), the analytics events
// recorded and a recording URL opener.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/input/Pointer.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/OpenUrl.h"
#include "engine/ui/RectTransform.h"
#include "game/services/Analytics.h"
#include "support/WorldFixture.h"

namespace screentest {

struct RecordingAnalytics : game::Analytics {
  std::vector<std::string> events;
  void LogEvent(std::string_view name) override { events.emplace_back(name); }
  int Count(std::string_view name) const {
    int n = 0;
    for (const auto& e : events) n += e == name;
    return n;
  }
};

class ScreenTest : public testsupport::WorldTest {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("brawnix_screens_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    OpenStore();
    world.Services().SetContentFolder(engine::ContentLibrary::DefaultDirectory());
    world.Services().Set<game::Analytics>(analytics);
    oldOpener = engine::SetUrlOpener(&opener);
    engine::Pointer().SetScreenSize({540, 960});
    std::vector<engine::PointerEvent> stale;
    engine::Pointer().Drain(stale);
    engine::Pointer().SetState({0, 0}, false);
  }
  void TearDown() override {
    engine::SetUrlOpener(oldOpener);
    engine::SetPrefs(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // The store on the test's file, opened afresh (a restart of the game).
  void OpenStore() {
    engine::SetPrefs(nullptr);
    engine::SetPrefs(engine::PrefsStore::Open(dir / "prefs.db"));
  }

  // Loads content/scenes/<name>.json as the game does.
  bool LoadScreen(const std::string& name) {
    std::ifstream in(engine::ContentLibrary::DefaultDirectory() + "/scenes/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    if (!content) content = std::make_unique<engine::ContentLibrary>(world);
    return content->LoadSceneText(text.str(), "scenes/" + name + ".json");
  }

  // A press and release on a button's middle, as a finger would, then half a
  // second for the panels to settle.
  void Tap(engine::Button* b) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->Node()->ActiveInHierarchy()) << b->Node()->Name();
    for (engine::SceneNode* n = b->Node(); n; n = n->Parent())
      if (auto* c = n->GetComponent<engine::Canvas>()) c->Layout();
    engine::Vec2 p = b->Node()->GetComponent<engine::RectTransform>()->ScreenCenter();
    engine::Pointer().Push(engine::PointerAction::Down, p);
    Frames(1);
    engine::Pointer().Push(engine::PointerAction::Up, p);
    Frames(1);
    Advance(0.8);
  }
  engine::Button* ButtonAt(const char* path) {
    engine::SceneNode* n = world.Find(path);
    return n ? n->GetComponent<engine::Button>() : nullptr;
  }
  bool Active(const char* path) {
    engine::SceneNode* n = world.Find(path);
    return n && n->ActiveInHierarchy();
  }

  std::filesystem::path dir;
  RecordingAnalytics analytics;
  engine::RecordingUrlOpener opener;
  engine::UrlOpener* oldOpener = nullptr;
  std::unique_ptr<engine::ContentLibrary> content;
};

}  // namespace screentest
