/*
 * Runs the launch: a short wait, a bar fill whose length Decide chooses, then EndLoading, which
 * hands over to the start screen or the first game. Awake publishes the object as the world's
 * AdTuning service, so the tuning setters can change its fields before Decide reads them. Skip
 * cancels the launch at whatever stage it has reached.
 */
#include "game/ui/UILoading.h"

#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"
#include "game/economy/DataManager.h"
#include "game/level/LevelManager.h"
#include "game/services/VornAdsManager.h"
#include "game/ui/UIStart.h"

namespace game {

BX_REGISTER(UILoading, Vorn::VornBehaviour, BX_FIELD(bg), BX_FIELD(loadImage),
            BX_FIELD(timeLoading), BX_FIELD(level_showopenads), BX_FIELD(openads_resume));

void UILoading::Awake() { GetWorld().Services().Set<AdTuning>(*this); }

void UILoading::OnDestroy() { GetWorld().Services().Remove<AdTuning>(*this); }

void UILoading::SetTimeWatchAds(float seconds) {
  if (VornAdsManager* ads = VornAdsManager::Instance) ads->durationLoadInterstitial = seconds;
}

void UILoading::Start() {
  if (VornAdsManager* ads = VornAdsManager::Instance) {
    engine::Ref<UILoading> self(this);
    // Set before the skip check, so a skipped launch has it too. The flag is read at each call,
    // and a destroyed screen answers true.
    ads->openAdsResume = [self] { return !self || self->openads_resume; };
  }
  if (m_skipped) return;
  if (engine::SceneNode* n = bg.Get()) n->SetActive(true);
  if (engine::Image* bar = loadImage.Get()) bar->SetFillAmount(0);
  // By then the analytics manager has put the stored threshold here.
  WaitForSeconds([this] { Decide(); }, 0.1f);
}

void UILoading::Decide() {
  const int level = LevelManager::Instance ? LevelManager::Instance->currentLevel : 1;
  // With a threshold of 3, level 4 takes the ad branch and level 3 does not; the default of -1
  // turns it off.
  if (level_showopenads >= 1 && level > level_showopenads) {
    Show(timeLoading);
    WaitForSeconds(
        [] {
          if (VornAdsManager* ads = VornAdsManager::Instance) ads->ShowAdIfAvailable();
        },
        timeLoading - 1);
  } else {
    Show(1);
  }
}

void UILoading::Show(float time) {
  m_length = time;
  if (engine::SceneNode* n = bg.Get()) n->SetActive(true);
  engine::Image* bar = loadImage.Get();
  if (!bar) {
    WaitForSeconds([this] { EndLoading(); }, time);
    return;
  }
  // Two fills at once would both move the bar and could each end the loading.
  GetWorld().Tweens().Kill(bar);
  GetWorld()
      .Tweens()
      .To(
          bar, [bar] { return bar->fillAmount; }, [bar](float f) { bar->SetFillAmount(f); }, 1,
          time)
      .SetEase(engine::Ease::Linear)
      .OnComplete([this] { EndLoading(); }, this);
}

void UILoading::EndLoading() {
  if (m_skipped) return;
  if (engine::SceneNode* n = bg.Get()) n->SetActive(false);
  UIStart* start = UIStart::Instance;
  if (!start) return;
  const int level = LevelManager::Instance ? LevelManager::Instance->currentLevel : 1;
  // A first-play flag with a level past 1 opens the start screen and stays set.
  if (DataManager::GetFirstPlayTime() && level <= 1) {
    start->OnStartGame();
    DataManager::SetFirstPlayTime(false);
  } else {
    start->Show();
  }
}

void UILoading::Skip() {
  // Also covers a Skip before Start, which then never schedules Decide.
  m_skipped = true;
  StopAllRoutines();
  if (engine::Image* bar = loadImage.Get()) GetWorld().Tweens().Kill(bar);
  if (engine::SceneNode* n = bg.Get()) n->SetActive(false);
}

}  // namespace game
