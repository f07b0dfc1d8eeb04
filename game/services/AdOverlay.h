#pragma once
// The full-screen ad the simulated network shows: a dimmed backdrop that
// takes every press, a card with a made-up advertiser, a countdown bar and a
// close button (top right). The game stands still underneath: the world's
// time scale is 0 while the card is up, and the card counts on unscaled
// time. An interstitial or app-open ad can be closed once its countdown ends;
// a rewarded ad can be closed at any time but pays only when its countdown
// ends. The layout is content (templates/services/AdOverlay.json); its
// buttons call OnClose and OnCallToAction. The back key closes it when it may
// be closed and otherwise does nothing (never reaching the game below); once
// the countdown has ended, Space and Enter press the cross.
#include <string>

#include "engine/input/BackKey.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class AdNetwork;

class AdOverlay : public engine::Behaviour {
  BX_BEHAVIOUR(AdOverlay)
 public:
  enum class Kind { Interstitial, Rewarded, AppOpen };

  // Drawn over every other canvas.
  static constexpr int kSortOrder = 1000;

  // A copy of the overlay's template under `parent`, kept inactive while closed;
  // null (and an error logged) when the template carries no AdOverlay.
  static AdOverlay* Create(engine::World& world, const engine::SceneNode& overlayTemplate,
                           engine::SceneNode* parent);

  engine::Ref<engine::Button> close, callToAction;
  engine::Ref<engine::Text> countdown, advertiser, tagline, badge;
  engine::Ref<engine::Image> bar, picture, pictureIcon;
  std::string badgeText = "Ad";
  std::string rewardedBadgeText = "Ad - Reward";

  void Open(Kind kind, float seconds, AdNetwork* network, int creative);
  // The close button's action; ignored while closing is not allowed yet.
  void OnClose();
  void OnCallToAction();

  bool IsOpen() const { return m_open; }
  Kind OpenKind() const { return m_kind; }
  float SecondsLeft() const { return m_left; }
  bool CanClose() const;
  engine::Button* CloseButton() const { return close.Get(); }
  engine::Button* CallToActionButton() const { return callToAction.Get(); }
  const std::string& CountdownText() const;

  void Update() override;
  // Taken off the screen by anything but its close button (its node switched
  // off or destroyed): the game gets its time back and the ad counts as closed.
  void OnDisable() override;

 private:
  void ShowCountdown();
  void Finish();

  engine::Ref<AdNetwork> m_network;
  Kind m_kind = Kind::Interstitial;
  float m_seconds = 0, m_left = 0;
  int m_shownSecond = -1;
  bool m_open = false;
  bool m_finished = false;
  engine::BackKeyHook m_backKey;
};

}  // namespace game
