/*
 * Passes click sounds, ad requests and analytics reports on to their managers, looking up each
 * Instance at the moment of the call.
 */
#include "game/ui/ScreenActions.h"

#include "game/services/SoundManager.h"
#include "game/services/VornAdsManager.h"
#include "game/services/VornAnalyticsManager.h"

namespace game {

void PlayButtonSound() {
  if (SoundManager* sound = SoundManager::Instance) sound->OnButton();
}

// With no ads manager `earned` is dropped without being run, so a caller can't count on it to
// continue.
void ShowRewardedAd(engine::Callback<> earned) {
  if (VornAdsManager* ads = VornAdsManager::Instance) ads->ShowRewardedVideo(std::move(earned));
}

void ShowInterstitialAd() {
  if (VornAdsManager* ads = VornAdsManager::Instance) ads->ShowInterstitial();
}

void ReportRewardedAd(std::string_view placement) {
  if (VornAnalyticsManager* analytics = VornAnalyticsManager::Instance)
    analytics->OnTriggerEventVideoRewardAds(placement);
}

void ReportEvent(std::string_view name) {
  if (VornAnalyticsManager* analytics = VornAnalyticsManager::Instance) analytics->OnEvent(name);
}

}  // namespace game
