#pragma once
// Where the analytics manager puts the three ad tuning values (start values from the store,
// then the remote ones): the interstitial interval of the ads manager, and the loading
// screen's app-open level threshold and show-on-resume flag. Whoever owns them registers an
// implementation in the world's services; until then the values go nowhere.
namespace engine {
class World;
}

namespace game {

class AdTuning {
 public:
  virtual ~AdTuning() = default;
  // Seconds between interstitials (the ads manager's durationLoadInterstitial).
  virtual void SetTimeWatchAds(float /*seconds*/) {}
  // The level past which the loading screen asks for an app-open ad (its level_showopenads).
  virtual void SetLevelShowOpenAds(int /*level*/) {}
  // Whether an app-open ad shows on resume (the loading screen's openads_resume).
  virtual void SetOpenAdsResume(bool /*on*/) {}

  static AdTuning& Of(engine::World& world);
};

}  // namespace game
