#pragma once
// What every screen button does besides its own job: the click sound, a rewarded ad asked of
// the ads manager, and the reports to analytics. Each is a no-op when its manager is not in
// the scene, so screens run alone in tests and tools.
#include <string_view>

#include "engine/base/Callback.h"
#include "engine/ui/Button.h"

namespace game {

void PlayButtonSound();
// Runs `earned` only when the ad was watched to the end; a failed or skipped ad does nothing.
void ShowRewardedAd(engine::Callback<> earned);
void ShowInterstitialAd();
// A rewarded ad paid out for `placement` ("Coin300", "LuckySpin", "Skin_HEAD_2").
void ReportRewardedAd(std::string_view placement);
void ReportEvent(std::string_view name);

// Binds a click in code: the button sound, then `action`, for as long as `owner` lives.
template <class Owner>
void BindClick(const engine::Ref<engine::Button>& button, const Owner& owner,
               engine::Callback<> action) {
  if (engine::Button* b = button.Get())
    b->AddListener(
        [action = std::move(action)] {
          PlayButtonSound();
          if (action) action();
        },
        owner);
}

}  // namespace game
