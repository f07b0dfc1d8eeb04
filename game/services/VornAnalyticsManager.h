#pragma once
// Reports what the player does to the analytics service, keeps the retention dates, and takes
// the three ad tuning values from remote configuration. On its first frame it hooks itself to
// the ads manager's interstitial and reward events, applies the stored start values, logs in,
// and starts the service's chain: dependency check (worker
// thread), defaults registered (main), fetch (worker), activation (main), ShowData (main).
// Worker-thread steps only log and start the next step; the game's fields and the store are
// written on the main thread only, from the hand-back queue drained in Update. The chain stops
// at the first step that fails, leaving the start values in force.
#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/TypeInfo.h"
#include "game/services/Analytics.h"
#include "game/services/AnalyticsService.h"

namespace game {

class VornAnalyticsManager : public engine::Behaviour, public Analytics {
  BX_BEHAVIOUR(VornAnalyticsManager)
 public:
  static constexpr engine::InstanceOf<VornAnalyticsManager> Instance{};

  // Start values in the store; the game never writes these keys.
  static constexpr std::string_view TimeWatchAdsKey = "time_watchads";
  static constexpr std::string_view LevelShowOpenAdsKey = "level_showopenads";
  static constexpr std::string_view OpenAdsResumeKey = "openads_resume";
  static constexpr float TimeWatchAdsDefault = 35;
  static constexpr int LevelShowOpenAdsDefault = 3;

  std::atomic<DependencyStatus> dependencyStatus{DependencyStatus::UnavailableOther};

  void Login();
  // "Init_Level_", "Play_Level_", "Win_Level_", "Lose_Level_" and the level in decimal.
  void OnTriggerEventInitLevelAt(int level) override;
  void OnTriggerEventPlayLevelAt(int level);
  void OnTriggerEventWinLevelAt(int level);
  void OnTriggerEventLoseLevelAt(int level);
  // "InterAds".
  void OnTriggerEventInterAds();
  // "RewardAds", or "RewardAds_" and the name when there is one.
  void OnTriggerEventVideoRewardAds(std::string_view eventName);
  void OnEvent(std::string_view nameEvent);
  void OnEvent(std::string_view nameEvent, std::string_view parameterName, double value);
  void OnEvent(std::string_view nameEvent, std::string_view parameterName, int value);
  void OnEvent(std::string_view nameEvent, std::string_view parameterName, std::string_view value);
  void OnEvent(std::string_view nameEvent, std::span<const AnalyticsParameter> parameters);
  void OnUserProperty(std::string_view name, std::string_view value);

  // The game's port.
  void LogEvent(std::string_view name) override { OnEvent(name); }
  void SetUserProperty(std::string_view name, std::string_view value) override {
    OnUserProperty(name, value);
  }

  // The local clock the retention dates are taken from (tests move it).
  void SetClock(std::function<std::time_t()> clock) { m_clock = std::move(clock); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  AnalyticsService& Service() { return *m_service; }
  // Sends the ads manager's interstitial and reward events here.
  void ConnectAds();
  void LoadData();
  void InitializeRemoteConfig();
  void FetchDataAsync();
  void FetchComplete(FetchTaskState state);
  void ShowData();
  void ApplyRemoteValues();
  void UpdateRetention();
  void Leave();

  AnalyticsService m_none;  // used when the world has no service: keeps nothing
  AnalyticsService* m_service = &m_none;
  std::function<std::time_t()> m_clock;
};

}  // namespace game
