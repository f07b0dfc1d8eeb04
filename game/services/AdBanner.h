#pragma once
// The simulated network's banner: a strip across the bottom of the screen
// with a made-up advertiser. It takes the presses on its own strip (a tap is
// an ad click) and lets everything else through.
#include "engine/base/Callback.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class AdBanner : public engine::Behaviour {
  BX_BEHAVIOUR(AdBanner)
 public:
  // Under the full-screen ad, over the game's screens.
  static constexpr int kSortOrder = 900;
  static constexpr float kHeight = 160;  // UI units of the 1080 x 1920 canvas
  static constexpr float kMatchWidthOrHeight = 0.5f;

  // The strip's height in pixels of a view of that size.
  static float ScreenHeight(engine::Vec2 view);

  static AdBanner* Create(engine::World& world, engine::SceneNode* parent);

  void SetBackground(engine::Color color);
  void SetCreative(int creative);
  void SetOnClick(engine::Callback<> onClick);
  engine::Button* Strip() const { return m_strip.Get(); }

 private:
  void Build();

  engine::Ref<engine::Image> m_background, m_icon;
  engine::Ref<engine::Text> m_text;
  engine::Ref<engine::Button> m_strip;
};

}  // namespace game
