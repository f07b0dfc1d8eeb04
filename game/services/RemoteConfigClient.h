#pragma once
// The analytics stand-in's remote-configuration client. The "service" is a JSON object in a
// file (key -> value); a missing file is a service that defines nothing. Fetching reads it on
// the worker thread after the simulated latency and calls back there; registering defaults and
// activating call back on the main thread. A forced status makes every fetch end one way, to
// exercise each path without a network.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/JsonValue.h"

namespace game {

class AnalyticsWorker;

enum class FetchForce { Ok, Throttled, Error, Pending, Cancel };
// "ok", "throttled", "error", "pending", "cancel"; nothing for any other text.
std::optional<FetchForce> ParseFetchForce(std::string_view text);

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
// How the fetch task itself ended.
enum class FetchTaskState { Completed, Faulted, Canceled };

struct FetchInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Success;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  std::time_t throttledEndTime = 0;
};

enum class ValueSource { Static, Default, Remote };

// One value as the client gives it: from the service, from the registered defaults, or the
// static nothing for a key neither defines.
struct ConfigValue {
  ValueSource source = ValueSource::Static;
  engine::JsonValue value;

  // A finite number (or text holding one); nothing otherwise.
  std::optional<double> Double() const;
  // A boolean, a number (non-zero is true) or "true"/"false"; nothing otherwise.
  std::optional<bool> Bool() const;
};

class RemoteConfigClient {
 public:
  RemoteConfigClient(AnalyticsWorker& worker, std::filesystem::path serviceFile, FetchForce force);

  using Defaults = std::map<std::string, engine::JsonValue, std::less<>>;
  void SetDefaultsAsync(Defaults defaults, std::function<void()> onMainThread);
  // Always asks the service (this client keeps no cache, whatever the expiration).
  void FetchAsync(std::chrono::seconds cacheExpiration,
                  std::function<void(FetchTaskState)> onWorkerThread);
  // Thread-safe.
  FetchInfo Info() const;
  // Makes the last fetched values the active ones; true when there were new values.
  void ActivateAsync(std::function<void(bool)> onMainThread);
  // Main thread.
  ConfigValue GetValue(std::string_view key) const;

  const std::filesystem::path& ServiceFile() const { return m_serviceFile; }

 private:
  FetchTaskState FetchNow();

  AnalyticsWorker& m_worker;
  const std::filesystem::path m_serviceFile;
  const FetchForce m_force;
  mutable std::mutex m_mutex;  // guards m_info and m_fetched
  FetchInfo m_info;
  std::optional<Defaults> m_fetched;
  // Main thread only.
  Defaults m_defaults;
  Defaults m_active;
};

}  // namespace game
