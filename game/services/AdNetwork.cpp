/*
 * Simulates an ad network: loads fill or fail by mode and random draw, and results come back
 * through callbacks. Interstitial, rewarded and banner ads keep their state in one slot per
 * format, while app-open ads are tracked by id. Nearly everything reported goes through Post into
 * a queue that Update empties on world time, so callers get their answers after their own call has
 * returned. Full-screen ads share one overlay and m_showing, which says whose callbacks an overlay
 * event belongs to. Initialize's posted call must have run before Answer accepts a load.
 */
#include "game/services/AdNetwork.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"
#include "game/services/AdBanner.h"
#include "game/services/AdOverlay.h"

namespace game {

using engine::SceneNode;

BX_REGISTER(AdNetwork, engine::Behaviour, BX_FIELD(overlayTemplate));

namespace {

constexpr const char* kNetworkName = "Brawnix Test Network";
// Past this many entries the request log stops growing; loads themselves go on as usual.
constexpr std::size_t kMaxRecordedRequests = 4096;

// Typical revenue of one impression, in USD.
double BaseRevenue(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return 0.0085;
    case AdFormat::Rewarded:
      return 0.0142;
    case AdFormat::Banner:
      return 0.0004;
    case AdFormat::AppOpen:
      return 0.0061;
  }
  return 0;
}

const char* Placement(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "inter_default";
    case AdFormat::Rewarded:
      return "reward_default";
    case AdFormat::Banner:
      return "banner_bottom";
    case AdFormat::AppOpen:
      return "app_open";
  }
  return "";
}

}  // namespace

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Banner:
      return "banner";
    case AdFormat::AppOpen:
      return "app_open";
  }
  return "";
}

const char* AppStateName(AppState state) {
  return state == AppState::Foreground ? "Foreground" : "Background";
}

void AdNetwork::Awake() {}

// Rates and mode are read when a load is answered or an ad shown, so a change also affects loads
// already waiting. Their delays were fixed when they were posted.
void AdNetwork::Configure(const AdNetworkTuning& tuning, AdsBehaviour behaviour) {
  m_tuning = tuning;
  m_behaviour = behaviour;
}

bool AdNetwork::Fills() {
  float rate = 0;
  switch (m_behaviour.mode) {
    case AdsMode::Always:
    case AdsMode::NoShow:
      return true;
    case AdsMode::Off:
    case AdsMode::Fail:
      return false;
    case AdsMode::Rate:
      rate = m_behaviour.fillRate;
      break;
    case AdsMode::Settings:
      rate = m_tuning.fillRate;
      break;
  }
  if (rate >= 1) return true;
  // A rate of 0.25 fills about one load in four. Rates of 0 or less and 1 or more are settled
  // without drawing a random number.
  return rate > 0 && engine::Random::Value() < rate;
}

bool AdNetwork::DisplayFails() {
  switch (m_behaviour.mode) {
    case AdsMode::NoShow:
      // NoShow is the mode where loads fill and the display then fails, which exercises the
      // onDisplayFailed path.
      return true;
    case AdsMode::Always:
    case AdsMode::Off:
    case AdsMode::Fail:
      return false;
    case AdsMode::Rate:
    case AdsMode::Settings:
      break;
  }
  // Rate mode also uses the tuning's value here, since the behaviour's fillRate is applied to
  // loads only.
  const float rate = m_tuning.displayFailRate;
  if (rate >= 1) return true;
  return rate > 0 && engine::Random::Value() < rate;
}

AdInfo AdNetwork::MakeInfo(AdFormat format, const std::string& unitId) {
  AdInfo info;
  info.networkName = kNetworkName;
  info.adUnitId = unitId;
  info.placement = Placement(format);
  // Varies the base by up to 30% either way: a rewarded ad at 0.0142 pays between 0.00994 and
  // 0.01846.
  info.revenue = BaseRevenue(format) * engine::Random::Range(0.7f, 1.3f);
  return info;
}

void AdNetwork::Post(engine::Callback<> call, double delay) {
  // A negative delay is stored as -1, which the next pass of Update takes whatever the clock says.
  // Otherwise the due time is absolute: a delay of 1.5 posted at 10 is due at 11.5.
  const double when = delay < 0 ? -1 : GetWorld().TimeExact() + delay;
  m_due.push_back({when, std::move(call)});
}

void AdNetwork::Update() {
  // Due calls are taken out first: a call may post more, which wait for a
  // later frame.
  const double now = GetWorld().TimeExact();
  m_dueNow.clear();
  std::size_t keep = 0;
  for (std::size_t i = 0; i < m_due.size(); ++i) {
    // The small tolerance keeps a rounding error in the time sum from holding a call back a frame.
    // Waiting entries slide down over the taken ones in order: from due, waiting, due, the second
    // moves to index 0 and keep ends at 1. Due calls therefore run in the order posted, not by due
    // time.
    if (m_due[i].time < 0 || m_due[i].time <= now + 1e-9)
      m_dueNow.push_back(std::move(m_due[i]));
    else if (keep != i)
      m_due[keep++] = std::move(m_due[i]);
    else
      ++keep;
  }
  m_due.resize(keep);
  for (Due& d : m_dueNow) d.call();
  m_dueNow.clear();
}

// ---- mediation -------------------------------------------------------------

void AdNetwork::Initialize(engine::Callback<> onInitialized) {
  Post([this, onInitialized = std::move(onInitialized)] {
    m_initialized = true;
    if (onInitialized) onInitialized();
  });
}

void AdNetwork::SetCallbacks(AdFormat format, AdCallbacks callbacks) {
  SlotOf(format).callbacks = std::move(callbacks);
}

void AdNetwork::Load(AdFormat format, const std::string& unitId) {
  if (m_requests.size() < kMaxRecordedRequests)
    m_requests.push_back({format, GetWorld().TimeExact()});
  Slot& s = SlotOf(format);
  // A request made during a load is recorded above but starts nothing; the load under way gives
  // the one answer, for the unit it was started with.
  if (s.loading) return;
  s.unitId = unitId;
  if (s.ready) {
    Post([this, format] {
      // Looked up when the call runs, so callbacks set after Load still count. The copy keeps the
      // function alive if it replaces the slot's callbacks while running.
      engine::Callback<> f = SlotOf(format).callbacks.onLoaded;
      if (f) f();
    });
    return;
  }
  s.loading = true;
  Post([this, format, unitId] { Answer(format, unitId); }, m_tuning.loadSeconds);
}

void AdNetwork::Answer(AdFormat format, const std::string& unitId) {
  Slot& s = SlotOf(format);
  // Cleared before any callback, so a failure handler can call Load again at once and not be
  // turned away as already loading.
  s.loading = false;
  if (!m_initialized) {
    engine::Callback<std::string> f = s.callbacks.onLoadFailed;
    if (f) f("SDK not initialised");
    return;
  }
  if (Fills()) {
    // State and info are complete before onLoaded runs, so the handler can query or show the ad
    // straight away.
    s.ready = true;
    s.info = MakeInfo(format, unitId);
    engine::Callback<> f = s.callbacks.onLoaded;
    if (f) f();
  } else {
    engine::Callback<std::string> f = s.callbacks.onLoadFailed;
    if (f) f("No fill");
  }
}

bool AdNetwork::IsReady(AdFormat format, const std::string& unitId) const {
  const Slot& s = SlotOf(format);
  return s.ready && s.unitId == unitId;
}

AdInfo AdNetwork::GetAdInfo(const std::string& unitId) const {
  // An info with a unit id means the slot has filled at least once. It stays after the ad is
  // shown, so it can still be read then; a unit that never filled gives an empty AdInfo.
  for (const Slot& s : m_slots)
    if (s.unitId == unitId && !s.info.adUnitId.empty()) return s.info;
  return {};
}

void AdNetwork::PostDisplayFailed(AdFormat format, const char* why) {
  // Only the pointer is captured, and it is read in a later call, so the text must live that long.
  // String literals do.
  Post([this, format, why] {
    engine::Callback<std::string> f = SlotOf(format).callbacks.onDisplayFailed;
    if (f) f(why);
  });
}

void AdNetwork::Show(AdFormat format, const std::string& unitId) {
  if (format != AdFormat::Interstitial && format != AdFormat::Rewarded) return;
  Slot& s = SlotOf(format);
  // This refusal and the next come before the ad is marked used, so an ad turned away because
  // another is on screen stays ready for a later Show.
  if (!s.ready || s.unitId != unitId) return PostDisplayFailed(format, "Ad not ready");
  if (FullScreenAdShowing()) return PostDisplayFailed(format, "Another ad is on screen");
  s.ready = false;  // a shown ad is used up, whether it displays or not
  if (DisplayFails()) return PostDisplayFailed(format, "Display failed");
  if (!EnsureOverlay()) return PostDisplayFailed(format, "No ad overlay");
  const bool rewarded = format == AdFormat::Rewarded;
  m_rewardPaid = false;
  Present(rewarded ? Showing::Rewarded : Showing::Interstitial,
          rewarded ? m_tuning.rewardedSeconds : m_tuning.interstitialSeconds);
  // Copied now, because a new load could overwrite the slot's info before the revenue call runs.
  AdInfo info = s.info;
  Post([this, format] {
    engine::Callback<> f = SlotOf(format).callbacks.onDisplayed;
    if (f) f();
  });
  Post([this, format, info] {
    engine::Callback<AdInfo> f = SlotOf(format).callbacks.onRevenuePaid;
    if (f) f(info);
  });
}

void AdNetwork::Present(Showing kind, float seconds) {
  m_showing = kind;
  AdOverlay::Kind k = kind == Showing::Rewarded  ? AdOverlay::Kind::Rewarded
                      : kind == Showing::AppOpen ? AdOverlay::Kind::AppOpen
                                                 : AdOverlay::Kind::Interstitial;
  // The overlay gets this object to report rewards, clicks and closing to. The creative counter is
  // shared with the banner, so each opening or banner fill takes the next number.
  if (AdOverlay* o = EnsureOverlay()) o->Open(k, seconds, this, m_creative++);
}

void AdNetwork::OnOverlayRewardEarned() {
  // One reward per rewarded showing: Show resets the flag, and repeats or reports during another
  // kind of ad are dropped.
  if (m_showing != Showing::Rewarded || m_rewardPaid) return;
  m_rewardPaid = true;
  Post([this] {
    engine::Callback<> f = SlotOf(AdFormat::Rewarded).callbacks.onRewardReceived;
    if (f) f();
  });
}

void AdNetwork::OnOverlayClosed() {
  const Showing was = m_showing;
  // Reset before the callbacks are posted, so a second close report finds None and ends without
  // telling anyone.
  m_showing = Showing::None;
  if (was == Showing::AppOpen) {
    // Taken by value now, since another app-open ad may replace m_appOpenCallbacks before the
    // posted call runs.
    engine::Callback<> f = m_appOpenCallbacks.onDismissed;
    Post([f] {
      if (f) f();
    });
    return;
  }
  if (was == Showing::None) return;
  const AdFormat format = was == Showing::Rewarded ? AdFormat::Rewarded : AdFormat::Interstitial;
  Post([this, format] {
    engine::Callback<> f = SlotOf(format).callbacks.onHidden;
    if (f) f();
  });
}

void AdNetwork::OnOverlayClicked() {
  // App-open ads have no slot callbacks in use here, so clicks on them go unreported.
  if (m_showing != Showing::Interstitial && m_showing != Showing::Rewarded) return;
  const AdFormat format =
      m_showing == Showing::Rewarded ? AdFormat::Rewarded : AdFormat::Interstitial;
  Post([this, format] {
    engine::Callback<> f = SlotOf(format).callbacks.onClicked;
    if (f) f();
  });
}

AdOverlay* AdNetwork::EnsureOverlay() {
  if (AdOverlay* o = Overlay()) return o;
  const SceneNode* templ = overlayTemplate.Get();
  if (!templ) {
    // Logged once only, as every later attempt to show an ad would come through here again.
    if (!m_saidNoOverlay) engine::Log::Error("Ads: no overlay template; full-screen ads cannot show");
    m_saidNoOverlay = true;
    return nullptr;
  }
  AdOverlay* o = AdOverlay::Create(GetWorld(), *templ, Node());
  if (o) m_overlayNode = o->Node();
  return o;
}

AdOverlay* AdNetwork::Overlay() const {
  SceneNode* n = m_overlayNode.Get();
  return n ? n->GetComponent<AdOverlay>() : nullptr;
}

// ---- banner ----------------------------------------------------------------

AdBanner& AdNetwork::EnsureBanner() {
  // The click handler is attached only when a banner is made, and a banner that still exists is
  // reused.
  if (SceneNode* n = m_bannerNode.Get())
    if (AdBanner* b = n->GetComponent<AdBanner>()) return *b;
  AdBanner* b = AdBanner::Create(GetWorld(), Node());
  b->SetOnClick([this] {
    engine::Callback<> f = SlotOf(AdFormat::Banner).callbacks.onClicked;
    Post([f] {
      if (f) f();
    });
  });
  m_bannerNode = b->Node();
  return *b;
}

AdBanner* AdNetwork::Banner() const {
  SceneNode* n = m_bannerNode.Get();
  return n ? n->GetComponent<AdBanner>() : nullptr;
}

void AdNetwork::CreateBanner(const std::string& unitId) {
  Slot& s = SlotOf(AdFormat::Banner);
  s.unitId = unitId;
  EnsureBanner().SetBackground(m_bannerBackground);
  // With a load already waiting, its answer serves this call too: it reads the unit id from the
  // slot when it runs, so it picks up the new one.
  if (!s.loading) BannerLoad();
}

void AdNetwork::SetBannerExtraParameter(const std::string& key, const std::string& value) {
  // Our strip is always as wide as the screen; the parameter is accepted and ignored.
  (void)key;
  (void)value;
}

void AdNetwork::SetBannerBackgroundColor(engine::Color color) {
  m_bannerBackground = color;
  if (AdBanner* b = Banner()) b->SetBackground(color);
}

void AdNetwork::BannerLoad() {
  Slot& s = SlotOf(AdFormat::Banner);
  s.loading = true;
  if (m_requests.size() < kMaxRecordedRequests)
    m_requests.push_back({AdFormat::Banner, GetWorld().TimeExact()});
  Post(
      [this] {
        Slot& b = SlotOf(AdFormat::Banner);
        b.loading = false;
        if (Fills()) {
          b.ready = m_bannerReady = true;
          b.info = MakeInfo(AdFormat::Banner, b.unitId);
          EnsureBanner().SetCreative(m_creative++);
          // ShowBanner may come before the first fill; the wish is remembered and carried out
          // here. A fill posts no further load, while a failure keeps the cycle going.
          if (m_bannerWanted) EnsureBanner().Node()->SetActive(true);
          engine::Callback<> f = b.callbacks.onLoaded;
          if (f) f();
          engine::Callback<AdInfo> paid = b.callbacks.onRevenuePaid;
          if (paid) paid(b.info);
        } else {
          engine::Callback<std::string> f = b.callbacks.onLoadFailed;
          if (f) f("No fill");
          // A banner keeps asking by itself, as banner views do.
          Post([this] { BannerLoad(); }, m_tuning.bannerRetrySeconds);
        }
      },
      m_tuning.loadSeconds);
}

void AdNetwork::ShowBanner() {
  m_bannerWanted = true;
  if (m_bannerReady) EnsureBanner().Node()->SetActive(true);
}

void AdNetwork::HideBanner() {
  m_bannerWanted = false;
  // Uses Banner() so that hiding never creates a banner just to switch it off.
  if (AdBanner* b = Banner()) b->Node()->SetActive(false);
}

bool AdNetwork::BannerVisible() const {
  AdBanner* b = Banner();
  // False also when the banner is switched on but a node above it is off.
  return b && b->Node()->ActiveInHierarchy();
}

// ---- app-open --------------------------------------------------------------

void AdNetwork::LoadAppOpen(const std::string& unitId,
                            engine::Callback<AppOpenAd, std::string> onComplete) {
  if (m_requests.size() < kMaxRecordedRequests)
    m_requests.push_back({AdFormat::AppOpen, GetWorld().TimeExact()});
  Post(
      [this, unitId, onComplete = std::move(onComplete)] {
        if (!Fills()) {
          if (onComplete) onComplete(AppOpenAd{}, "No fill");
          return;
        }
        AppOpenAd ad{m_nextAppOpenId++, unitId};
        // Listed before onComplete, so the handler can show the ad at once. Each fill has its own
        // id, and several unused ads can be held together.
        m_appOpenUnused.push_back(ad.id);
        if (onComplete) onComplete(ad, std::string());
      },
      m_tuning.loadSeconds);
}

void AdNetwork::ShowAppOpen(const AppOpenAd& ad, AppOpenCallbacks callbacks) {
  auto failed = [this, &callbacks](const char* why) {
    // The outer lambda refers to the caller's callbacks, so it may only be used before they are
    // moved away below; the posted one holds its own copy.
    engine::Callback<std::string> f = callbacks.onFailedToPresent;
    Post([f, why] {
      if (f) f(why);
    });
  };
  auto unused = std::find(m_appOpenUnused.begin(), m_appOpenUnused.end(), ad.id);
  if (unused == m_appOpenUnused.end()) return failed("The ad was already shown");
  if (FullScreenAdShowing()) return failed("Another ad is on screen");
  // From here the ad is spent even if display fails. The check above returns earlier, so an ad
  // refused while another is showing can be tried again.
  m_appOpenUnused.erase(unused);
  if (DisplayFails()) return failed("Display failed");
  if (!EnsureOverlay()) return failed("No ad overlay");
  m_appOpenCallbacks = std::move(callbacks);
  Present(Showing::AppOpen, m_tuning.appOpenSeconds);
  const AppOpenCallbacks& c = m_appOpenCallbacks;
  // Millionths of a dollar: 0.0061 USD is about 6100. Unlike MakeInfo, this applies no random
  // variation.
  const auto micros = static_cast<std::int64_t>(BaseRevenue(AdFormat::AppOpen) * 1e6);
  // Each posted call owns a copy of its callback, independent of later changes to
  // m_appOpenCallbacks. They run in this order: presented, impression, paid.
  Post([f = c.onPresented] {
    if (f) f();
  });
  Post([f = c.onImpressionRecorded] {
    if (f) f();
  });
  Post([f = c.onPaid, micros] {
    if (f) f("USD", micros);
  });
}

// ---- app state -------------------------------------------------------------

void AdNetwork::OnApplicationPause(bool paused) {
  // The state is fixed now and delivered later, so a quick pause and resume still reports
  // Background and then Foreground.
  const AppState state = paused ? AppState::Background : AppState::Foreground;
  Post([this, state] {
    if (m_appState) m_appState(state);
  });
}

}  // namespace game
