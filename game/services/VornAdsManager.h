#pragma once
// The game's one door to advertising: interstitials between screens (never
// on level 1, at most one per durationLoadInterstitial seconds), rewarded
// ads for the screens' bonuses, a banner at the bottom, and an app-open ad
// when the game returns to the foreground. Ads come from the AdNetwork on
// the same node; every callback arrives on the main thread. The account
// settings are read from content at start; when they are invalid (or the
// run says --ads off) ads stay off and every request quietly gives nothing.
#include <functional>
#include <optional>
#include <string>

#include "engine/base/Callback.h"
#include "engine/scene/Instance.h"
#include "engine/scene/TypeInfo.h"
#include "game/framework/VornBehaviour.h"
#include "game/services/AdNetwork.h"

namespace game {

class VornAdsManager : public Vorn::VornBehaviour {
  BX_BEHAVIOUR(VornAdsManager)
 public:
  static constexpr engine::InstanceOf<VornAdsManager> Instance{};

  // Content setting: the account settings file, below the content folder.
  std::string settingsFile = "settings/ads.json";

  // The unit ids, from the settings file at start.
  std::string AD_UNIT_ID, adInterUnitId, adRewardUnitId, bannerAdUnitId;
  float durationLoadInterstitial = 30;
  float timeUpdate = 0;
  engine::Callback<> videoRewardCallback;
  engine::Callback<> videoRewardCallbackFail;
  std::optional<AppOpenAd> ad;
  bool isShowingAd = false;
  int retryAttempt = 0;
  int retryAttemptReward = 0;
  int retryAttemptAppOpen = 0;

  // What other managers supply (the loading screen's show-on-resume flag,
  // the analytics events); unset ones mean "true" and "send nothing". The
  // manager is in its world's services for them to find; the analytics
  // manager connects the two events on its first frame.
  std::function<bool()> openAdsResume;
  engine::Callback<> onInterAdsEvent;
  engine::Callback<std::string> onVideoRewardAdsEvent;

  bool RemoveAds() const { return false; }
  // Settings valid and the network started (false with --ads off).
  bool AdsOn() const { return m_on; }

  void ShowInterstitial();
  // `action` runs when the reward is earned, `actionFail` (if given) when
  // the ad closes, earned or not, or at once when no ad is ready.
  void ShowRewardedVideo(engine::Callback<> action, engine::Callback<> actionFail = {});
  void AddVideoRewardCallBack(engine::Callback<> action) {
    videoRewardCallback = std::move(action);
  }
  void AddVideoRewardCallBackFail(engine::Callback<> action) {
    videoRewardCallbackFail = std::move(action);
  }
  void ShowAdIfAvailable();
  bool IsAdAvailable() const { return ad.has_value(); }
  void HideBannerAds();

  // Seconds before retry `attempt` (1, 2, ...): 2, 4, 8, 16, 32, then 64.
  static float RetryDelay(int attempt);

  AdNetwork& Network() const { return *m_network.Get(); }

  void Awake() override;
  void Start() override;

 private:
  void Init();
  void OnSdkInitialized();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeBannerAds();
  void LoadInterstitial();
  void LoadRewardedAd();
  void LoadAd();
  void OnAppStateChanged(AppState state);
  engine::Routine IEUpdateLoadAds();
  // One pending retry per format: a new failure replaces the one waiting.
  void ScheduleRetry(engine::RoutineHandle& pending, int attempt, void (VornAdsManager::*load)());

  engine::Ref<AdNetwork> m_network;
  AdsSettings m_settings;
  bool m_on = false;
  engine::RoutineHandle m_interRetry, m_rewardRetry, m_appOpenRetry;
};

}  // namespace game
