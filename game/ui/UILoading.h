#pragma once
// The loading screen: a backdrop with a bar that fills while the app starts.
// The bar takes 1 s, or timeLoading with an app-open ad asked for a second
// before its end when the level is past level_showopenads. Then the start
// screen opens, or on the very first launch level 1 starts at once.
//
// It is also where the analytics manager's ad tuning lands (AdTuning): the
// app-open threshold and resume flag here, the interstitial interval on the
// ads manager.
#include "engine/scene/Instance.h"
#include "engine/scene/TypeInfo.h"
#include "engine/ui/Image.h"
#include "game/framework/VornBehaviour.h"
#include "game/services/AdTuning.h"

namespace game {

class UILoading : public Vorn::VornBehaviour, public AdTuning {
  BX_BEHAVIOUR(UILoading)
 public:
  static constexpr engine::InstanceOf<UILoading> Instance{};

  engine::Ref<engine::SceneNode> bg;
  engine::Ref<engine::Image> loadImage;
  float timeLoading = 4;
  int level_showopenads = -1;
  bool openads_resume = true;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Fills the bar from where it is to full over `time` seconds, then ends
  // the loading.
  void Show(float time);
  // Hides the screen at once and drops the launch (a bot drives the game).
  void Skip();
  // The length the launch chose: 0 until it did.
  float ChosenLength() const { return m_length; }

  void SetTimeWatchAds(float seconds) override;
  void SetLevelShowOpenAds(int level) override { level_showopenads = level; }
  void SetOpenAdsResume(bool on) override { openads_resume = on; }

 private:
  void Decide();
  void EndLoading();

  bool m_skipped = false;
  float m_length = 0;
};

}  // namespace game
