/*
 * Gives screens their click sound, ads and analytics through managers that are looked up anew at
 * each call, so nothing here holds on to one. HookBackKey wraps a screen's handler with a check
 * that the screen is still there and active, and registers it at the order CanvasOrderOf finds.
 */
#include "game/ui/ScreenActions.h"

#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "game/services/SoundManager.h"
#include "game/services/VornAdsManager.h"
#include "game/services/VornAnalyticsManager.h"

namespace game {

void PlayButtonSound() {
  if (SoundManager* sound = SoundManager::Instance) sound->OnButton();
}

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

int CanvasOrderOf(const engine::Behaviour& behaviour) {
  const engine::SceneNode* node = behaviour.Node();
  const auto* canvas = node ? node->GetComponentInParent<engine::Canvas>() : nullptr;
  return canvas ? canvas->sortOrder : 0;
}

void HookBackKey(engine::BackKeyHook& hook, engine::Behaviour& screen, std::function<bool()> back) {
  // The canvas order is read once, at this call: a sortOrder changed later does not move the
  // screen in the queue until it is hooked again. The handler holds a Ref, not the bare screen,
  // because a press may come after the screen is gone.
  engine::Ref<engine::Behaviour> self(&screen);
  hook.Set(
      [self, back = std::move(back)] {
        engine::Behaviour* me = self.Get();
        if (!me || !me->IsActiveAndEnabled()) return false;
        // The key arrives between frames: the screen's own world is the one it acts in.
        engine::World::CurrentScope scope(me->GetWorld());
        return back();
      },
      CanvasOrderOf(screen));
}

}  // namespace game
