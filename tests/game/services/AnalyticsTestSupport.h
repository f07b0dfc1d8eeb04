#pragma once
// A world with the analytics manager on our own service, files in a fresh folder, a movable
// clock and a recording ads-settings sink. The manager's chain runs frame by frame; between
// frames the worker is waited for with a bounded wait.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/services/AdTuning.h"
#include "game/services/AnalyticsService.h"
#include "game/services/VornAnalyticsManager.h"
#include "support/WorldFixture.h"

namespace analyticstest {

namespace fs = std::filesystem;

struct RecordingAds : game::AdTuning {
  std::vector<float> timeWatchAds;
  std::vector<int> levelShowOpenAds;
  std::vector<bool> openAdsResume;
  std::vector<std::thread::id> threads;
  void SetTimeWatchAds(float seconds) override {
    timeWatchAds.push_back(seconds);
    threads.push_back(std::this_thread::get_id());
  }
  void SetLevelShowOpenAds(int level) override {
    levelShowOpenAds.push_back(level);
    threads.push_back(std::this_thread::get_id());
  }
  void SetOpenAdsResume(bool on) override {
    openAdsResume.push_back(on);
    threads.push_back(std::this_thread::get_id());
  }
};

class AnalyticsWorld : public testsupport::WorldTest {
 protected:
  fs::path dir;
  RecordingAds ads;
  std::unique_ptr<game::AnalyticsService> service;
  engine::SceneNode* node = nullptr;
  game::VornAnalyticsManager* manager = nullptr;
  std::time_t now = 1766620800;  // a fixed local instant; steps move it

  void SetUp() override {
    engine::SetPrefs(nullptr);
    dir = fs::temp_directory_path() /
          ("brawnix_analytics_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    world.Services().Set<game::AdTuning>(ads);
  }
  void TearDown() override {
    StopManager();
    service.reset();
    fs::remove_all(dir);
  }

  fs::path EventFile() const { return dir / game::AnalyticsService::EventFileName; }
  void WriteRemoteConfig(const std::string& text) {
    std::ofstream(dir / game::AnalyticsService::RemoteConfigFileName, std::ios::binary) << text;
  }

  void MakeService(game::FetchForce force = game::FetchForce::Ok,
                   std::chrono::milliseconds latency = std::chrono::milliseconds(0)) {
    game::AnalyticsSettings s = game::AnalyticsService::InDataFolder(dir, "", force);
    s.latency = latency;
    service = std::make_unique<game::AnalyticsService>(s);
    world.Services().Set<game::AnalyticsService>(*service);
  }
  void StartManager() {
    node = Node("Analytics");
    manager = node->AddComponent<game::VornAnalyticsManager>();
    manager->SetClock([this] { return now; });
  }
  void StopManager() {
    if (node) world.DestroyImmediate(node);
    node = nullptr;
    manager = nullptr;
  }
  // One run of the game: a fresh service and manager, driven until the chain has ended.
  void Run(game::FetchForce force = game::FetchForce::Ok) {
    StopManager();
    MakeService(force);
    StartManager();
    Settle();
  }
  // Frames until neither the worker nor the hand-back queue has anything left.
  void Settle() {
    for (int i = 0; i < 10; ++i) {
      Frames(1);
      ASSERT_TRUE(service->Worker().WaitIdle(std::chrono::seconds(5)));
    }
  }
  // The session's user properties, in order: {name, value}.
  std::vector<std::pair<std::string, std::string>> Properties() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& r : game::AnalyticsEventLog::Read(EventFile()).records) {
      if (r.session != service->Session() || r.name != game::AnalyticsEventLog::UserPropertyLine)
        continue;
      for (const auto& m : r.parameters.Members()) out.push_back({m.key, m.value.AsString()});
    }
    return out;
  }
  std::optional<std::string> Property(const std::string& name) const {
    std::optional<std::string> value;
    for (const auto& [key, v] : Properties())
      if (key == name) value = v;
    return value;
  }
  std::vector<std::string> EventNames() const {
    std::vector<std::string> out;
    for (const auto& r : game::AnalyticsEventLog::Read(EventFile()).records)
      if (r.session == service->Session()) out.push_back(r.name);
    return out;
  }
};

}  // namespace analyticstest
