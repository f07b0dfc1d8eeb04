#pragma once
// Our stand-in for the ad SDKs: interstitial, rewarded and banner ads from
// the mediation side, app-open ads from the second SDK, and the app-state
// notifier. Ads "load" after a short wait on game time and fill at the run's
// rate; a shown ad is our own full-screen overlay (AdOverlay) and a banner our
// own strip (AdBanner). Every callback is queued and delivered from Update,
// on the main thread, never inside the call that caused it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Callback.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/SceneNode.h"
#include "game/services/AdsOptions.h"
#include "game/services/AdsSettings.h"

namespace game {

class AdOverlay;
class AdBanner;

enum class AdFormat { Interstitial, Rewarded, Banner, AppOpen };
const char* AdFormatName(AdFormat format);

// What the mediation SDK tells about the ad of a unit (the latest shown or loaded).
struct AdInfo {
  std::string networkName;
  std::string adUnitId;
  std::string placement;
  double revenue = 0;  // USD
};

// The mediation SDK's callbacks for one format; unset ones are skipped.
struct AdCallbacks {
  engine::Callback<> onLoaded;
  engine::Callback<std::string> onLoadFailed;
  engine::Callback<> onDisplayed;
  engine::Callback<> onClicked;
  engine::Callback<> onHidden;
  engine::Callback<std::string> onDisplayFailed;
  engine::Callback<> onRewardReceived;
  engine::Callback<AdInfo> onRevenuePaid;
};

// A loaded app-open ad of the second SDK.
struct AppOpenAd {
  std::uint32_t id = 0;
  std::string unitId;
};

struct AppOpenCallbacks {
  engine::Callback<> onDismissed;
  engine::Callback<std::string> onFailedToPresent;
  engine::Callback<> onPresented;
  engine::Callback<> onImpressionRecorded;
  // Currency code and value in millionths of it.
  engine::Callback<std::string, std::int64_t> onPaid;
};

enum class AppState { Foreground, Background };
const char* AppStateName(AppState state);

class AdNetwork : public engine::Behaviour {
  BX_BEHAVIOUR(AdNetwork)
 public:
  static constexpr engine::InstanceOf<AdNetwork> Instance{};

  // The full-screen card's layout (content: templates/services/AdOverlay.json),
  // copied under this node the first time an ad shows; without it no
  // full-screen ad can show and each attempt fails to display.
  engine::Ref<engine::SceneNode> overlayTemplate;

  void Configure(const AdNetworkTuning& tuning, AdsBehaviour behaviour);
  const AdNetworkTuning& Tuning() const { return m_tuning; }
  AdsBehaviour Behaviour() const { return m_behaviour; }
  void SetBehaviour(AdsBehaviour behaviour) { m_behaviour = behaviour; }

  // ---- mediation SDK
  void SetSdkKey(const std::string& key) { m_sdkKey = key; }
  void Initialize(engine::Callback<> onInitialized);
  bool IsInitialized() const { return m_initialized; }
  void SetCallbacks(AdFormat format, AdCallbacks callbacks);
  // A load while one is on its way for the same format is ignored.
  void Load(AdFormat format, const std::string& unitId);
  bool IsReady(AdFormat format, const std::string& unitId) const;
  void Show(AdFormat format, const std::string& unitId);
  AdInfo GetAdInfo(const std::string& unitId) const;

  void CreateBanner(const std::string& unitId);
  void SetBannerExtraParameter(const std::string& key, const std::string& value);
  void SetBannerBackgroundColor(engine::Color color);
  void ShowBanner();
  void HideBanner();
  bool BannerVisible() const;

  // ---- app-open SDK
  // Answers once, after the load wait: the ad, or an error text.
  void LoadAppOpen(const std::string& unitId, engine::Callback<AppOpenAd, std::string> onComplete);
  void ShowAppOpen(const AppOpenAd& ad, AppOpenCallbacks callbacks);

  // ---- app-state notifier (fed by the application's pause and resume)
  void SetAppStateListener(engine::Callback<AppState> listener) {
    m_appState = std::move(listener);
  }

  // ---- what the overlay reports
  void OnOverlayRewardEarned();
  void OnOverlayClosed();
  void OnOverlayClicked();
  bool FullScreenAdShowing() const { return m_showing != Showing::None; }
  AdOverlay* Overlay() const;
  AdBanner* Banner() const;

  // Load requests made so far, by format, with the game time of each (tests
  // and the bot read the retry pattern from it).
  struct LoadRequest {
    AdFormat format;
    double time;
  };
  const std::vector<LoadRequest>& LoadRequests() const { return m_requests; }

  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  struct Slot {
    AdCallbacks callbacks;
    std::string unitId;
    bool loading = false;
    bool ready = false;
    AdInfo info;
  };
  enum class Showing { None, Interstitial, Rewarded, AppOpen };
  struct Due {
    double time;  // game time; -1: the next Update whatever the clock says
    engine::Callback<> call;
  };

  Slot& SlotOf(AdFormat format) { return m_slots[static_cast<int>(format)]; }
  const Slot& SlotOf(AdFormat format) const { return m_slots[static_cast<int>(format)]; }
  bool Fills();
  bool DisplayFails();
  AdInfo MakeInfo(AdFormat format, const std::string& unitId);
  void Post(engine::Callback<> call, double delay = -1);
  void Present(Showing kind, float seconds);
  void Answer(AdFormat format, const std::string& unitId);
  void PostDisplayFailed(AdFormat format, const char* why);
  void BannerLoad();
  AdOverlay* EnsureOverlay();
  AdBanner& EnsureBanner();

  AdNetworkTuning m_tuning;
  AdsBehaviour m_behaviour;
  std::string m_sdkKey;
  bool m_initialized = false;
  Slot m_slots[4];
  std::vector<Due> m_due, m_dueNow;
  std::vector<LoadRequest> m_requests;

  Showing m_showing = Showing::None;
  bool m_rewardPaid = false;
  AppOpenCallbacks m_appOpenCallbacks;
  std::uint32_t m_nextAppOpenId = 1;
  engine::Callback<AppState> m_appState;

  std::vector<std::uint32_t> m_appOpenUnused;  // loaded, not yet shown
  int m_creative = 0;
  bool m_bannerWanted = false;
  bool m_bannerReady = false;
  engine::Color m_bannerBackground{1, 1, 1, 0};

  engine::Ref<engine::SceneNode> m_overlayNode, m_bannerNode;
  bool m_saidNoOverlay = false;
};

}  // namespace game
