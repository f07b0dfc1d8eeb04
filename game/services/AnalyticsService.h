#pragma once
// Our own analytics service, standing in for a vendor SDK: events and user properties go to
// analytics.jsonl in the data folder, remote configuration comes from a JSON file (by default
// remote_config.json there), and the asynchronous steps run on one worker thread with a
// simulated latency. The app owns one and sets it in each world's services:
//
//   game::AnalyticsService analytics(game::AnalyticsService::InDataFolder(dir, "", force));
//   world.Services().Set<game::AnalyticsService>(analytics);
//
// A default-made service keeps nothing and reports its dependencies unavailable.
#include <chrono>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "game/services/AnalyticsEventLog.h"
#include "game/services/AnalyticsWorker.h"
#include "game/services/RemoteConfigClient.h"

namespace engine {
class World;
}

namespace game {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};
std::string_view DependencyStatusName(DependencyStatus status);

struct AnalyticsSettings {
  std::filesystem::path eventFile;         // empty: events are dropped
  std::filesystem::path remoteConfigFile;  // empty or missing: the service defines nothing
  FetchForce fetchStatus = FetchForce::Ok;
  std::chrono::milliseconds latency{300};
  bool enabled = true;
};

class AnalyticsService {
 public:
  static constexpr std::string_view EventFileName = "analytics.jsonl";
  static constexpr std::string_view RemoteConfigFileName = "remote_config.json";
  static constexpr std::string_view LoginEvent = "login";

  // The app's settings: both files in the data folder unless a remote-config file is named.
  static AnalyticsSettings InDataFolder(const std::filesystem::path& dataFolder,
                                        const std::string& remoteConfigFile, FetchForce force);
  // The world's service, or nullptr.
  static AnalyticsService* Find(engine::World& world);

  AnalyticsService();
  explicit AnalyticsService(AnalyticsSettings settings);
  AnalyticsService(const AnalyticsService&) = delete;
  AnalyticsService& operator=(const AnalyticsService&) = delete;

  // Thread-safe.
  void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters = {});
  void SetUserProperty(std::string_view name, std::string_view value);

  // Completes on the worker thread.
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onWorkerThread);

  RemoteConfigClient& RemoteConfig() { return m_remoteConfig; }
  AnalyticsWorker& Worker() { return m_worker; }
  const std::string& Session() const { return m_session; }
  const AnalyticsSettings& Settings() const { return m_settings; }

 private:
  AnalyticsSettings m_settings;
  std::string m_session;
  AnalyticsEventLog m_events;
  RemoteConfigClient m_remoteConfig;
  // Declared last: joined first, before what its jobs use goes away.
  AnalyticsWorker m_worker;
};

}  // namespace game
