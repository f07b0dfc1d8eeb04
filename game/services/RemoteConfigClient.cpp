/*
 * Answers configuration lookups from two main-thread maps, the active remote values and the
 * registered defaults, and refills the first in two steps. A fetch runs on the worker thread,
 * reads the service file or plays out the forced result, and parks its values in m_fetched.
 * Activation later moves them into m_active on the main thread, so a fetch alone changes nothing
 * that GetValue returns. Only m_info and m_fetched are shared between the threads, both under
 * m_mutex.
 */
#include "game/services/RemoteConfigClient.h"

#include <cmath>
#include <cstdlib>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/json/JsonParse.h"
#include "game/services/AnalyticsWorker.h"

namespace game {

std::optional<FetchForce> ParseFetchForce(std::string_view text) {
  if (text == "ok") return FetchForce::Ok;
  if (text == "throttled") return FetchForce::Throttled;
  if (text == "error") return FetchForce::Error;
  if (text == "pending") return FetchForce::Pending;
  if (text == "cancel") return FetchForce::Cancel;
  return std::nullopt;
}

std::optional<double> ConfigValue::Double() const {
  double d;
  if (value.IsNumber()) {
    d = value.AsFloat();
  } else if (value.IsString()) {
    const std::string& s = value.AsString();
    char* end = nullptr;
    d = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use, so "12abc" leaves end at the 'a' and is
    // refused. Empty text has to be tested apart: there end already points at the terminator and
    // the result would pass as 0.
    if (s.empty() || *end != '\0') return std::nullopt;
  } else {
    return std::nullopt;
  }
  // strtod accepts "inf" and "nan" and turns "1e999" into infinity; all three stop here.
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<bool> ConfigValue::Bool() const {
  if (value.IsBool()) return value.AsBool();
  if (value.IsNumber()) return value.AsFloat() != 0;
  if (value.IsString()) {
    if (value.AsString() == "true") return true;
    if (value.AsString() == "false") return false;
  }
  return std::nullopt;
}

RemoteConfigClient::RemoteConfigClient(AnalyticsWorker& worker, std::filesystem::path serviceFile,
                                       FetchForce force)
    : m_worker(worker), m_serviceFile(std::move(serviceFile)), m_force(force) {}

void RemoteConfigClient::SetDefaultsAsync(Defaults defaults, std::function<void()> onMainThread) {
  m_worker.PostMain([this, defaults = std::move(defaults), done = std::move(onMainThread)] {
    m_defaults = defaults;
    if (done) done();
  });
}

void RemoteConfigClient::FetchAsync(std::chrono::seconds /*cacheExpiration*/,
                                    std::function<void(FetchTaskState)> onWorkerThread) {
  {
    // Set before the job is queued, so Info() already reports Pending while the job waits for the
    // worker.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_info.lastFetchStatus = LastFetchStatus::Pending;
  }
  m_worker.Post([this, done = std::move(onWorkerThread)] {
    FetchTaskState state = FetchNow();
    if (done) done(state);
  });
}

// Worker thread.
FetchTaskState RemoteConfigClient::FetchNow() {
  FetchInfo info;
  std::optional<Defaults> values;
  FetchTaskState state = FetchTaskState::Completed;
  switch (m_force) {
    case FetchForce::Throttled:
      info.lastFetchStatus = LastFetchStatus::Failure;
      info.lastFetchFailureReason = FetchFailureReason::Throttled;
      info.throttledEndTime = std::time(nullptr) + 3600;
      state = FetchTaskState::Faulted;
      break;
    case FetchForce::Error:
      info.lastFetchStatus = LastFetchStatus::Failure;
      info.lastFetchFailureReason = FetchFailureReason::Error;
      state = FetchTaskState::Faulted;
      break;
    case FetchForce::Pending:
      info.lastFetchStatus = LastFetchStatus::Pending;
      break;
    case FetchForce::Cancel:
      info.lastFetchStatus = LastFetchStatus::Failure;
      info.lastFetchFailureReason = FetchFailureReason::Invalid;
      state = FetchTaskState::Canceled;
      break;
    case FetchForce::Ok: {
      // An empty map, not an empty optional: with no file the fetch still succeeds, and activating
      // it clears the earlier remote values.
      values.emplace();
      std::error_code ec;
      if (!m_serviceFile.empty() && std::filesystem::exists(m_serviceFile, ec)) {
        engine::JsonDocument doc = engine::ParseFile(m_serviceFile.string());
        if (!doc || !doc.Root().IsObject()) {
          engine::Log::Warning("Remote config file is not a JSON object: " +
                               (doc ? m_serviceFile.string() : doc.Error()));
          info.lastFetchStatus = LastFetchStatus::Failure;
          info.lastFetchFailureReason = FetchFailureReason::Error;
          values.reset();
          state = FetchTaskState::Faulted;
          break;
        }
        for (const engine::JsonMember& m : doc.Root().Members()) (*values)[m.key] = m.value;
      }
      info.lastFetchStatus = LastFetchStatus::Success;
      break;
    }
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  m_info = info;
  // A fetch that brings no values leaves an earlier, still unactivated set in place.
  if (values) m_fetched = std::move(values);
  return state;
}

FetchInfo RemoteConfigClient::Info() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_info;
}

void RemoteConfigClient::ActivateAsync(std::function<void(bool)> onMainThread) {
  m_worker.PostMain([this, done = std::move(onMainThread)] {
    std::optional<Defaults> fetched;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Taking the set out means a second activation without a new fetch reports false and leaves
      // m_active alone.
      fetched.swap(m_fetched);
    }
    // Moving the map out leaves the optional engaged, so has_value() below is still true.
    if (fetched) m_active = std::move(*fetched);
    if (done) done(fetched.has_value());
  });
}

ConfigValue RemoteConfigClient::GetValue(std::string_view key) const {
  // A remote entry wins even when its value is JSON null; the default is used only if the key is
  // absent.
  if (auto it = m_active.find(key); it != m_active.end()) return {ValueSource::Remote, it->second};
  if (auto it = m_defaults.find(key); it != m_defaults.end())
    return {ValueSource::Default, it->second};
  return {};
}

}  // namespace game
