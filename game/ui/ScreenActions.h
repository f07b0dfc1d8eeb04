#pragma once
// What every screen button does besides its own job: the click sound, a rewarded ad asked of
// the ads manager, and the reports to analytics. Each is a no-op when its manager is not in
// the scene, so screens run alone in tests and tools.
#include <functional>
#include <string_view>

#include "engine/base/Callback.h"
#include "engine/input/BackKey.h"
#include "engine/scene/Behaviour.h"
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

// The back key for `screen`, for as long as the hook lives (a member of the screen), in the
// order of the screen's canvas, so the popup drawn on top answers first. `back` runs in the
// screen's world while the screen is active, and says whether it took the press (false: its
// screen is not up, and the press goes on to the one below).
void HookBackKey(engine::BackKeyHook& hook, engine::Behaviour& screen, std::function<bool()> back);
// The sort order of the canvas `behaviour` is drawn on (0 without one).
int CanvasOrderOf(const engine::Behaviour& behaviour);

}  // namespace game
