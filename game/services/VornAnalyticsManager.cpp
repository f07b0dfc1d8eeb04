/*
 * Starts an asynchronous chain that ends in two pieces of main-thread work: replacing the ad
 * tuning start values with remote ones, and bringing the stored retention dates up to date. Each
 * step launches the next from its completion callback, so a step that does not succeed leaves both
 * pieces undone for that run. Update must keep running for the main-thread callbacks to be
 * delivered, and leaving drops whatever is still queued. Apart from the chain, game events and
 * user properties pass straight through to the service, with event names built from a prefix and a
 * level or ad name.
 */
#include "game/services/VornAnalyticsManager.h"

#include <cmath>
#include <cstdint>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/store/PrefsStore.h"
#include "game/economy/DataManager.h"
#include "game/framework/GameStore.h"
#include "game/services/AdTuning.h"
#include "game/services/VornAdsManager.h"

namespace game {

BX_REGISTER(VornAnalyticsManager, engine::Behaviour);

namespace {

constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

// The day part of the time from `from` to `to`, truncated toward zero.
std::int64_t WholeDays(std::time_t from, std::time_t to) {
  // Both times are widened before the subtraction, and integer division drops the partial day: 47
  // hours gives 1, 23 hours gives 0. A clock set back by less than a day also gives 0, by 25 hours
  // gives -1.
  return (static_cast<std::int64_t>(to) - static_cast<std::int64_t>(from)) / kSecondsPerDay;
}

// A stored date that is empty or does not parse counts as absent (the latter with a line, as
// the store should only ever hold what the game wrote).
std::optional<std::time_t> StoredTime(std::string_view key, const std::string& text) {
  // Empty text is the normal state before the first write, so it returns without a log line.
  if (text.empty()) return std::nullopt;
  std::optional<std::time_t> time = DataManager::ParseTime(text);
  if (!time)
    engine::Log::Info("Stored " + std::string(key) + " \"" + text +
                      "\" is not a date and time; read as absent");
  return time;
}

// A remote number the game can hold as a whole int: truncated toward zero; nothing when the
// service does not define the key or gives something else.
std::optional<int> RemoteWhole(const RemoteConfigClient& client, std::string_view key) {
  // The source is checked before the number is read, so a registered default or an undefined key
  // leaves `d` empty and ends in the log line.
  ConfigValue value = client.GetValue(key);
  std::optional<double> d;
  if (value.source == ValueSource::Remote) d = value.Double();
  // The range test comes before the cast because converting an out-of-range double to int is
  // undefined. NaN fails both comparisons and is refused too. For example 35.9 becomes 35, while
  // 3000000000 gives nothing.
  if (d && *d > -2147483648.0 && *d < 2147483648.0) return static_cast<int>(*d);
  engine::Log::Info("Remote config gives no number for " + std::string(key) +
                    "; the start value stays");
  return std::nullopt;
}

// Same source rule as RemoteWhole: an absent key gives nothing rather than false, so it cannot
// switch a setting off.
std::optional<bool> RemoteBool(const RemoteConfigClient& client, std::string_view key) {
  ConfigValue value = client.GetValue(key);
  std::optional<bool> b;
  if (value.source == ValueSource::Remote) b = value.Bool();
  if (!b)
    engine::Log::Info("Remote config gives no switch for " + std::string(key) +
                      "; the start value stays");
  return b;
}

}  // namespace

void VornAnalyticsManager::Awake() {
  // `m_service` already points at `m_none`, so when no service is found the pointer stays valid
  // and the calls below need no null check.
  if (AnalyticsService* service = AnalyticsService::Find(GetWorld())) m_service = service;
  GetWorld().Services().Set<Analytics>(*this);
}

void VornAnalyticsManager::Start() {
  ConnectAds();
  // The stored values go in before the chain starts, so remote values arriving later overwrite
  // them and not the other way round.
  LoadData();
  Login();
  Service().CheckAndFixDependenciesAsync([this](DependencyStatus status) {
    // This callback runs on the worker thread, which is why the field is atomic.
    dependencyStatus = status;
    if (status == DependencyStatus::Available) {
      InitializeRemoteConfig();
    } else {
      engine::Log::Error("Could not resolve all analytics dependencies: " +
                         std::string(DependencyStatusName(status)));
    }
  });
}

void VornAnalyticsManager::Update() { Service().Worker().DispatchMainThread(); }

void VornAnalyticsManager::Leave() {
  // The queued callbacks hold a plain `this`, so they have to be dropped before the object goes
  // away.
  Service().Worker().DropAll();
  GetWorld().Services().Remove<Analytics>(*this);
}

void VornAnalyticsManager::OnDestroy() { Leave(); }

void VornAnalyticsManager::LoadData() {
  const engine::PrefsStore& store = StoreOf(GetWorld());
  AdTuning& ads = AdTuning::Of(GetWorld());
  ads.SetTimeWatchAds(store.GetFloat(TimeWatchAdsKey, TimeWatchAdsDefault));
  ads.SetLevelShowOpenAds(store.GetInt(LevelShowOpenAdsKey, LevelShowOpenAdsDefault));
  // The switch is stored as an int: only 1 means on, and a missing key reads as 1, hence on.
  ads.SetOpenAdsResume(store.GetInt(OpenAdsResumeKey, 1) == 1);
}

// Worker thread (after the dependency check).
void VornAnalyticsManager::InitializeRemoteConfig() {
  RemoteConfigClient::Defaults defaults;
  defaults["config_test_string"] = engine::JsonValue::MakeString("default local string");
  defaults["config_test_int"] = engine::JsonValue::MakeInt(1);
  defaults["config_test_float"] = engine::JsonValue::MakeFloat(1.0);
  defaults["config_test_bool"] = engine::JsonValue::MakeBool(false);
  Service().RemoteConfig().SetDefaultsAsync(std::move(defaults), [this] {
    engine::Log::Info("RemoteConfig configured and ready!");
    FetchDataAsync();
  });
}

void VornAnalyticsManager::FetchDataAsync() {
  engine::Log::Info("Fetching data...");
  Service().RemoteConfig().FetchAsync(std::chrono::seconds(0),
                                      [this](FetchTaskState state) { FetchComplete(state); });
}

// Worker thread: logs and starts the activation, nothing more.
void VornAnalyticsManager::FetchComplete(FetchTaskState state) {
  // The task state only chooses a log line. Whether activation follows is decided by the client's
  // own fetch status in the second switch.
  switch (state) {
    case FetchTaskState::Canceled:
      engine::Log::Info("Fetch canceled.");
      break;
    case FetchTaskState::Faulted:
      engine::Log::Info("Fetch encountered an error.");
      break;
    case FetchTaskState::Completed:
      engine::Log::Info("Fetch completed successfully!");
      break;
  }
  RemoteConfigClient& client = Service().RemoteConfig();
  const FetchInfo info = client.Info();
  switch (info.lastFetchStatus) {
    case LastFetchStatus::Success:
      // The changed flag is ignored on purpose of the values: AdTuning was just filled from the
      // store, so remote values must be applied again each run even when activation brought
      // nothing new.
      client.ActivateAsync([this](bool /*changed*/) { ShowData(); });
      break;
    case LastFetchStatus::Failure:
      if (info.lastFetchFailureReason == FetchFailureReason::Throttled) {
        engine::Log::Info("Fetch throttled until " + DataManager::TimeText(info.throttledEndTime));
      } else if (info.lastFetchFailureReason == FetchFailureReason::Error) {
        engine::Log::Info("Fetch failed for unknown reason");
      }
      break;
    case LastFetchStatus::Pending:
      engine::Log::Info("Latest Fetch call still pending.");
      break;
  }
}

// Main thread.
void VornAnalyticsManager::ShowData() {
  ApplyRemoteValues();
  UpdateRetention();
}

// Only keys the service defines replace the start values: the client's answer for any other
// key would be zero, and a zero interval means an interstitial every second.
void VornAnalyticsManager::ApplyRemoteValues() {
  // Each key is handled by itself, so one missing or malformed value does not hold back the other
  // two.
  const RemoteConfigClient& client = Service().RemoteConfig();
  AdTuning& ads = AdTuning::Of(GetWorld());
  if (auto seconds = RemoteWhole(client, TimeWatchAdsKey))
    ads.SetTimeWatchAds(static_cast<float>(*seconds));
  if (auto level = RemoteWhole(client, LevelShowOpenAdsKey)) ads.SetLevelShowOpenAds(*level);
  if (auto on = RemoteBool(client, OpenAdsResumeKey)) ads.SetOpenAdsResume(*on);
}

// Days since the first start, and a count of the later days on which the game was played.
// Days are whole 24-hour spans counted from the first start.
void VornAnalyticsManager::UpdateRetention() {
  // The clock is read once, so the day counts and the text written to the store all describe the
  // same moment.
  const std::time_t now = m_clock ? m_clock() : std::time(nullptr);
  const std::string nowText = DataManager::TimeText(now);

  const std::optional<std::time_t> first =
      StoredTime(DataManager::RetentType, DataManager::GetRetentType());
  // A missing or unreadable first date makes this run the first start: day 0 is reported and the
  // present time is stored.
  if (!first) {
    OnUserProperty(DataManager::RetentType, "0");
    DataManager::SetRetentType(nowText);
  } else {
    OnUserProperty(DataManager::RetentType, std::to_string(WholeDays(*first, now)));
  }

  const std::optional<std::time_t> updated =
      StoredTime(DataManager::DaysPlayedUpdate, DataManager::GetDaysPlayedUpdate());
  // Without a usable update date the count starts over at 0, so the day the record begins is not
  // counted as a later day played.
  if (!updated) {
    engine::PrefsStore::Scope scope(StoreOf(GetWorld()));
    DataManager::SetDaysPlayedUpdate(nowText);
    DataManager::SetDaysPlayed(0);
    scope.Commit();
    OnUserProperty(DataManager::DaysPlayed, "0");
    return;
  }
  // The first date was only written a moment ago in this run, so there is no earlier start to
  // count from; the next run compares against it.
  if (!first) return;
  // Both spans start at the first date, not at the last update. With a first start on Monday at
  // 10:00 and no update since, Tuesday 09:00 is still day 0 and returns, while Tuesday 11:00 is
  // day 1 and counts. Several days away add just one, and a clock set back adds none.
  if (WholeDays(*first, *updated) >= WholeDays(*first, now)) return;  // no new day yet
  // The date and the count land together, so a crash cannot count a day twice or lose one.
  engine::PrefsStore::Scope scope(StoreOf(GetWorld()));
  DataManager::SetDaysPlayedUpdate(nowText);
  const int played = DataManager::GetDaysPlayed() + 1;
  DataManager::SetDaysPlayed(played);
  scope.Commit();
  // Sent after the commit, so the reported count is the one just written.
  OnUserProperty(DataManager::DaysPlayed, std::to_string(played));
}

void VornAnalyticsManager::Login() { Service().LogEvent(AnalyticsService::LoginEvent); }

void VornAnalyticsManager::OnTriggerEventInitLevelAt(int level) {
  OnEvent("Init_Level_" + std::to_string(level));
}
void VornAnalyticsManager::OnTriggerEventPlayLevelAt(int level) {
  OnEvent("Play_Level_" + std::to_string(level));
}
void VornAnalyticsManager::OnTriggerEventWinLevelAt(int level) {
  OnEvent("Win_Level_" + std::to_string(level));
}
void VornAnalyticsManager::OnTriggerEventLoseLevelAt(int level) {
  OnEvent("Lose_Level_" + std::to_string(level));
}
// Assigning the callbacks replaces any handler set on them before. With no ads manager in the
// world's services nothing is connected, and this is not tried again later.
void VornAnalyticsManager::ConnectAds() {
  VornAdsManager* ads = GetWorld().Services().Find<VornAdsManager>();
  if (!ads) return;
  // By checked reference: the ads manager may outlive this one.
  engine::Ref<VornAnalyticsManager> self(this);
  ads->onInterAdsEvent = [self] {
    if (VornAnalyticsManager* m = self.Get()) m->OnTriggerEventInterAds();
  };
  ads->onVideoRewardAdsEvent = [self](const std::string& eventName) {
    if (VornAnalyticsManager* m = self.Get()) m->OnTriggerEventVideoRewardAds(eventName);
  };
}

void VornAnalyticsManager::OnTriggerEventInterAds() { OnEvent("InterAds"); }

void VornAnalyticsManager::OnTriggerEventVideoRewardAds(std::string_view eventName) {
  if (eventName.empty()) {
    OnEvent("RewardAds");
  } else {
    OnEvent("RewardAds_" + std::string(eventName));
  }
}

void VornAnalyticsManager::OnEvent(std::string_view nameEvent) { Service().LogEvent(nameEvent); }

void VornAnalyticsManager::OnEvent(std::string_view nameEvent, std::string_view parameterName,
                                   double value) {
  // The span passed on points at this local, so it is valid only until LogEvent returns.
  const AnalyticsParameter p{std::string(parameterName), value};
  Service().LogEvent(nameEvent, {&p, 1});
}

void VornAnalyticsManager::OnEvent(std::string_view nameEvent, std::string_view parameterName,
                                   int value) {
  // The int is widened to 64 bits explicitly, so the parameter holds a whole number and not a
  // double.
  const AnalyticsParameter p{std::string(parameterName), std::int64_t{value}};
  Service().LogEvent(nameEvent, {&p, 1});
}

void VornAnalyticsManager::OnEvent(std::string_view nameEvent, std::string_view parameterName,
                                   std::string_view value) {
  // Name and text are copied into strings the parameter owns, as the views passed in may not
  // outlive their source.
  const AnalyticsParameter p{std::string(parameterName), std::string(value)};
  Service().LogEvent(nameEvent, {&p, 1});
}

void VornAnalyticsManager::OnEvent(std::string_view nameEvent,
                                   std::span<const AnalyticsParameter> parameters) {
  Service().LogEvent(nameEvent, parameters);
}

void VornAnalyticsManager::OnUserProperty(std::string_view name, std::string_view value) {
  Service().SetUserProperty(name, value);
}

}  // namespace game
