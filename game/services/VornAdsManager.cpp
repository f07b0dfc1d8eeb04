/*
 * Runs four ad formats over one AdNetwork component. Init loads the settings file, sets m_on and
 * starts the SDK; once the SDK reports back, the interstitial, rewarded and banner ads are set up,
 * while the app-open ad is requested straight away. The full-screen formats each try to keep an ad
 * loaded: closing one asks for the next, and a failed load is retried after a growing delay.
 * timeUpdate counts seconds since the last interstitial or reward and spaces interstitials apart.
 * Network callbacks that need the manager hold a Ref to it and leave it alone once it is gone.
 */
#include "game/services/VornAdsManager.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"
#include "game/level/LevelManager.h"
#include "game/services/AttributionTracking.h"

namespace game {

BX_REGISTER(VornAdsManager, Vorn::VornBehaviour, BX_FIELD(settingsFile),
            BX_FIELD(durationLoadInterstitial));

using engine::Log::Info;

float VornAdsManager::RetryDelay(int attempt) {
  // Two to the power of attempt, in seconds, capped at 64: attempt 1 waits 2, attempt 3 waits 8,
  // and 6 or more waits 64.
  return static_cast<float>(std::ldexp(1.0, std::clamp(attempt, 0, 6)));
}

void VornAdsManager::Awake() {
  AdNetwork* network = Node()->GetComponent<AdNetwork>();
  if (!network) network = Node()->AddComponent<AdNetwork>();
  m_network = network;
}

void VornAdsManager::Start() { Init(); }

void VornAdsManager::Init() {
  // Done before the ads checks, so attribution exists even in a run with ads off.
  if (!AttributionTracking::Instance) Node()->AddComponent<AttributionTracking>();
  const AdsOptions& options = AdsOptionsOf(GetWorld());
  if (options.behaviour.mode == AdsMode::Off) {
    Info("Ads are off for this run");
    return;
  }
  const std::string path = GetWorld().Services().ContentFolder() + "/" + settingsFile;
  AdsSettingsResult loaded = LoadAdsSettings(path, settingsFile);
  // Leaving here, as with ads off above, returns before m_on is set, and the load methods then ask
  // for nothing.
  if (!loaded.settings) {
    engine::Log::Error("Ads stay off: " + loaded.error);
    return;
  }
  m_settings = std::move(*loaded.settings);
  AD_UNIT_ID = m_settings.appOpenUnitId;
  adInterUnitId = m_settings.interstitialUnitId;
  adRewardUnitId = m_settings.rewardedUnitId;
  bannerAdUnitId = m_settings.bannerUnitId;
  // Has to come before LoadAd below, which returns at once while m_on is false, and after the unit
  // ids it will ask for.
  m_on = true;

  AdNetwork& network = Network();
  network.Configure(m_settings.tuning, options.behaviour);
  engine::Ref<VornAdsManager> self(this);
  network.SetSdkKey(m_settings.sdkKey);
  network.Initialize([self] {
    if (VornAdsManager* m = self.Get()) m->OnSdkInitialized();
  });
  LoadAd();
  network.SetAppStateListener([self](AppState state) {
    if (VornAdsManager* m = self.Get()) m->OnAppStateChanged(state);
  });
}

void VornAdsManager::OnSdkInitialized() {
  InitializeInterstitialAds();
  InitializeRewardedAds();
  InitializeBannerAds();
  StartRoutine(IEUpdateLoadAds());
}

engine::Routine VornAdsManager::IEUpdateLoadAds() {
  for (;;) {
    co_await engine::WaitForSeconds(1);
    if (!Network().IsReady(AdFormat::Interstitial, adInterUnitId)) LoadInterstitial();
    timeUpdate += 1;
  }
}

void VornAdsManager::ScheduleRetry(engine::RoutineHandle& pending, int attempt,
                                   void (VornAdsManager::*load)()) {
  // One pending retry per format: a second failure replaces the waiting retry instead of adding
  // another load.
  if (pending.IsRunning()) StopRoutine(pending);
  pending = WaitForSeconds([this, load] { (this->*load)(); }, RetryDelay(attempt));
}

// ---- interstitial ----------------------------------------------------------

void VornAdsManager::InitializeInterstitialAds() {
  engine::Ref<VornAdsManager> self(this);
  AdCallbacks c;
  c.onLoaded = [self] {
    if (VornAdsManager* m = self.Get()) {
      m->retryAttempt = 0;
      // The ad may have come from a load other than the retry, such as the one in IEUpdateLoadAds,
      // so the waiting retry is dropped.
      if (m->m_interRetry.IsRunning()) m->StopRoutine(m->m_interRetry);
    }
  };
  c.onLoadFailed = [self](const std::string&) {
    // Counted up before the delay is worked out, so the first failure waits 2 seconds, not 1.
    if (VornAdsManager* m = self.Get())
      m->ScheduleRetry(m->m_interRetry, ++m->retryAttempt, &VornAdsManager::LoadInterstitial);
  };
  c.onDisplayFailed = [self](const std::string&) {
    if (VornAdsManager* m = self.Get()) m->LoadInterstitial();
  };
  c.onHidden = [self] {
    if (VornAdsManager* m = self.Get()) m->LoadInterstitial();
  };
  // Registered before the first load, so its result cannot arrive with no one listening.
  Network().SetCallbacks(AdFormat::Interstitial, std::move(c));
  LoadInterstitial();
}

void VornAdsManager::LoadInterstitial() {
  if (m_on) Network().Load(AdFormat::Interstitial, adInterUnitId);
}

void VornAdsManager::ShowInterstitial() {
  // With no level manager the level counts as 1, which the next check refuses; interstitials start
  // at level 2.
  const int level = LevelManager::Instance ? LevelManager::Instance->currentLevel : 1;
  if (level < 2) return;
  // Strictly greater: with a duration of 30, a count of 30 still refuses and 31 allows.
  if (!(timeUpdate > durationLoadInterstitial)) return;
  if (!m_on || !Network().IsReady(AdFormat::Interstitial, adInterUnitId)) return;
  Network().Show(AdFormat::Interstitial, adInterUnitId);
  timeUpdate = 0;
  if (onInterAdsEvent) onInterAdsEvent();
  if (AttributionTracking* t = AttributionTracking::Instance)
    t->RevenueInterstitialAds(adInterUnitId);
}

// ---- rewarded --------------------------------------------------------------

void VornAdsManager::InitializeRewardedAds() {
  engine::Ref<VornAdsManager> self(this);
  AdCallbacks c;
  c.onLoaded = [self] {
    if (VornAdsManager* m = self.Get()) {
      m->retryAttemptReward = 0;
      if (m->m_rewardRetry.IsRunning()) m->StopRoutine(m->m_rewardRetry);
    }
  };
  c.onLoadFailed = [self](const std::string&) {
    if (VornAdsManager* m = self.Get())
      m->ScheduleRetry(m->m_rewardRetry, ++m->retryAttemptReward, &VornAdsManager::LoadRewardedAd);
  };
  c.onRewardReceived = [self] {
    VornAdsManager* m = self.Get();
    if (!m) return;
    // Taken out before it runs, so a reward can never be paid twice and a
    // new request made from inside the callback is kept.
    engine::Callback<> reward = std::move(m->videoRewardCallback);
    m->videoRewardCallback = nullptr;
    if (reward) reward();
    // Restarts the interstitial wait, so one does not follow right after a rewarded ad.
    m->timeUpdate = 0;
    if (m->onVideoRewardAdsEvent) m->onVideoRewardAdsEvent("ALL");
    if (AttributionTracking* t = AttributionTracking::Instance)
      t->RevenueRewardAds(m->adRewardUnitId);
  };
  c.onHidden = [self] {
    VornAdsManager* m = self.Get();
    if (!m) return;
    m->LoadRewardedAd();
    // Cleared before it runs, so a request made inside the callback keeps its own failure
    // callback.
    engine::Callback<> fail = std::move(m->videoRewardCallbackFail);
    m->videoRewardCallbackFail = nullptr;
    if (fail) fail();
  };
  c.onDisplayFailed = [self](const std::string&) {
    if (VornAdsManager* m = self.Get()) m->LoadRewardedAd();
  };
  Network().SetCallbacks(AdFormat::Rewarded, std::move(c));
  LoadRewardedAd();
}

void VornAdsManager::LoadRewardedAd() {
  if (m_on) Network().Load(AdFormat::Rewarded, adRewardUnitId);
}

void VornAdsManager::ShowRewardedVideo(engine::Callback<> action, engine::Callback<> actionFail) {
  // Without a ready ad nothing is stored and actionFail runs before this returns, so the caller
  // must be prepared for an immediate call.
  if (m_on && Network().IsReady(AdFormat::Rewarded, adRewardUnitId)) {
    videoRewardCallback = std::move(action);
    videoRewardCallbackFail = std::move(actionFail);
    Network().Show(AdFormat::Rewarded, adRewardUnitId);
  } else if (actionFail) {
    actionFail();
  }
}

// ---- banner ----------------------------------------------------------------

void VornAdsManager::InitializeBannerAds() {
  AdNetwork& n = Network();
  n.CreateBanner(bannerAdUnitId);
  n.SetBannerExtraParameter("adaptive_banner", "true");
  n.SetBannerBackgroundColor(engine::Color{1, 1, 1, 0});
  // Empty callbacks: the manager does not react to banner events and starts no retry of its own
  // for them.
  n.SetCallbacks(AdFormat::Banner, AdCallbacks{});
  n.ShowBanner();
}

void VornAdsManager::HideBannerAds() { Network().HideBanner(); }

// ---- app-open --------------------------------------------------------------

void VornAdsManager::LoadAd() {
  if (!m_on) return;
  engine::Ref<VornAdsManager> self(this);
  Network().LoadAppOpen(AD_UNIT_ID, [self](AppOpenAd loaded, const std::string& error) {
    VornAdsManager* m = self.Get();
    if (!m) return;
    if (!error.empty()) {
      Info("Failed to load the ad. (reason: " + error + ")");
      // Asked again with the same back-off as the other formats; otherwise
      // one failed start-up load would leave the run without app-open ads.
      m->ScheduleRetry(m->m_appOpenRetry, ++m->retryAttemptAppOpen, &VornAdsManager::LoadAd);
      return;
    }
    m->ad = loaded;
    m->retryAttemptAppOpen = 0;
    if (m->m_appOpenRetry.IsRunning()) m->StopRoutine(m->m_appOpenRetry);
  });
}

void VornAdsManager::ShowAdIfAvailable() {
  if (!ad || isShowingAd) return;
  // Marked at once, not when the ad reports it is up: a second request in
  // between must not show the same ad again.
  isShowingAd = true;
  engine::Ref<VornAdsManager> self(this);
  AppOpenCallbacks c;
  c.onDismissed = [self] {
    Info("Closed app open ad");
    if (VornAdsManager* m = self.Get()) {
      m->isShowingAd = false;
      // An app-open ad is used once: it is dropped and the next requested, and until that arrives
      // ShowAdIfAvailable does nothing.
      m->ad.reset();
      m->LoadAd();
    }
  };
  c.onFailedToPresent = [self](const std::string& error) {
    Info("Failed to present the ad (reason: " + error + ")");
    if (VornAdsManager* m = self.Get()) {
      // Cleared here too, or a failed presentation would block every later app-open ad.
      m->isShowingAd = false;
      m->ad.reset();
      m->LoadAd();
    }
  };
  c.onPresented = [self] {
    Info("Displayed app open ad");
    if (VornAdsManager* m = self.Get()) m->isShowingAd = true;
  };
  c.onImpressionRecorded = [] { Info("Recorded ad impression"); };
  c.onPaid = [](const std::string& currency, std::int64_t value) {
    Info("Received paid event. (currency: " + currency + ", value: " + std::to_string(value));
  };
  Network().ShowAppOpen(*ad, std::move(c));
}

void VornAdsManager::OnAppStateChanged(AppState state) {
  Info(std::string("App State is ") + AppStateName(state));
  // With no openAdsResume set, coming to the foreground is enough; when set, it can refuse the ad.
  if (state == AppState::Foreground && (!openAdsResume || openAdsResume())) ShowAdIfAvailable();
}

}  // namespace game
