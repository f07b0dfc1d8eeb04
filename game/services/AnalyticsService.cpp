/*
 * Ties the analytics parts together: an event log, a remote-config client and the worker thread
 * that client shares with the dependency check. Events and user properties are stamped with
 * DataManager's time and written on the calling thread, while the dependency check is answered
 * from the worker. A service made without settings is disabled: its log has no path, so it drops
 * everything.
 */
#include "game/services/AnalyticsService.h"

#include <cstdio>
#include <random>

#include "engine/scene/World.h"
#include "game/economy/DataManager.h"

namespace game {

namespace fs = std::filesystem;

std::string_view DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached only by a value outside the enumeration. With no default label above, a compiler can
  // warn when a new status isn't handled.
  return "UnavailableOther";
}

namespace {

// Tells one run's lines from another's in the shared file.
std::string NewSession() {
  std::random_device rd;
  // Two numbers of eight hexadecimal digits each, and the terminator, make 17.
  char text[17];
  std::snprintf(text, sizeof text, "%08x%08x", rd(), rd());
  return text;
}

AnalyticsSettings Inert() {
  AnalyticsSettings s;
  s.enabled = false;
  s.latency = std::chrono::milliseconds(0);
  return s;
}

}  // namespace

AnalyticsSettings AnalyticsService::InDataFolder(const std::filesystem::path& dataFolder,
                                                 const std::string& remoteConfigFile,
                                                 FetchForce force) {
  AnalyticsSettings s;
  s.eventFile = dataFolder / EventFileName;
  // A named file is used as given, so a relative path starts at the working directory, not at the
  // data folder.
  s.remoteConfigFile =
      remoteConfigFile.empty() ? dataFolder / RemoteConfigFileName : fs::path(remoteConfigFile);
  s.fetchStatus = force;
  return s;
}

AnalyticsService* AnalyticsService::Find(engine::World& world) {
  return world.Services().Find<AnalyticsService>();
}

AnalyticsService::AnalyticsService() : AnalyticsService(Inert()) {}

// Members are built in the order the class declares them. m_events reads m_settings and m_session,
// so those come first. m_remoteConfig gets m_worker before that is constructed, so its constructor
// may keep the reference but must not use the worker yet.
AnalyticsService::AnalyticsService(AnalyticsSettings settings)
    : m_settings(std::move(settings)),
      m_session(NewSession()),
      m_events(m_settings.enabled ? m_settings.eventFile : std::filesystem::path(), m_session),
      m_remoteConfig(m_worker, m_settings.remoteConfigFile, m_settings.fetchStatus),
      m_worker(m_settings.latency) {}

void AnalyticsService::LogEvent(std::string_view name,
                                std::span<const AnalyticsParameter> parameters) {
  m_events.Append(DataManager::NowText(), name, parameters);
}

void AnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
  // A property becomes a one-parameter event: setting "level" to "5" writes the parameters
  // {"level":"5"}. The span points at this local, which lives until Append returns.
  const AnalyticsParameter property{std::string(name), std::string(value)};
  m_events.Append(DataManager::NowText(), AnalyticsEventLog::UserPropertyLine, {&property, 1});
}

void AnalyticsService::CheckAndFixDependenciesAsync(
    std::function<void(DependencyStatus)> onWorkerThread) {
  // A disabled service answers on the calling thread, before this method returns, so the callback
  // must not need a lock the caller holds.
  if (!m_settings.enabled) {
    if (onWorkerThread) onWorkerThread(DependencyStatus::UnavailableDisabled);
    return;
  }
  m_worker.Post([done = std::move(onWorkerThread)] {
    if (done) done(DependencyStatus::Available);
  });
}

}  // namespace game
