#include "game/services/AdOverlay.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Methods.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"
#include "game/services/AdCreatives.h"
#include "game/services/AdNetwork.h"

namespace game {

BX_REGISTER(AdOverlay, engine::Behaviour, BX_FIELD(close), BX_FIELD(callToAction),
            BX_FIELD(countdown), BX_FIELD(advertiser), BX_FIELD(tagline), BX_FIELD(badge),
            BX_FIELD(bar), BX_FIELD(picture), BX_FIELD(pictureIcon), BX_FIELD(badgeText),
            BX_FIELD(rewardedBadgeText));
BX_METHODS(AdOverlay, BX_METHOD(OnClose), BX_METHOD(OnCallToAction));

AdOverlay* AdOverlay::Create(engine::World& world, const engine::SceneNode& overlayTemplate,
                             engine::SceneNode* parent) {
  engine::SceneNode* root = world.Instantiate(overlayTemplate, parent);
  if (!root) return nullptr;
  auto* overlay = root->GetComponent<AdOverlay>();
  if (!overlay) {
    engine::Log::Error("Ads: the overlay template has no AdOverlay");
    world.Destroy(root);
    return nullptr;
  }
  root->SetActive(false);
  // Over every screen, so the back key is the ad's first while it is up.
  engine::Ref<AdOverlay> self(overlay);
  overlay->m_backKey.Set(
      [self] {
        AdOverlay* me = self.Get();
        if (!me || !me->m_open) return false;
        engine::World::CurrentScope scope(me->GetWorld());
        me->OnClose();  // too early to close: the press is spent all the same
        return true;
      },
      kSortOrder);
  return overlay;
}

void AdOverlay::Open(Kind kind, float seconds, AdNetwork* network, int creative) {
  m_network = network;
  m_kind = kind;
  m_seconds = m_left = seconds > 0 ? seconds : 0;
  m_shownSecond = -1;
  m_finished = false;
  const AdCreative& ad = CreativeAt(creative);
  if (engine::Image* p = picture.Get()) p->color = ad.colour;
  if (engine::Image* i = pictureIcon.Get()) i->shape = ad.icon;
  if (engine::Text* t = advertiser.Get()) t->SetText(ad.advertiser);
  if (engine::Text* t = tagline.Get()) t->SetText(ad.tagline);
  if (engine::Text* t = badge.Get()) t->SetText(kind == Kind::Rewarded ? rewardedBadgeText : badgeText);
  // The game waits while the ad is up: a hold of its own, so a pause taken or ended meanwhile
  // neither starts time under the ad nor is undone by its close.
  if (!m_open) GetWorld().HoldTime();
  m_open = true;
  Node()->SetActive(true);
  ShowCountdown();
}

// A rewarded ad can be given up early, without its reward; the other kinds must run to their end
// first.
bool AdOverlay::CanClose() const { return m_open && (m_kind == Kind::Rewarded || m_finished); }

void AdOverlay::OnClose() {
  if (!CanClose()) return;
  m_open = false;
  Node()->SetActive(false);
  GetWorld().ReleaseTime();
  if (AdNetwork* n = m_network.Get()) n->OnOverlayClosed();
}

void AdOverlay::OnCallToAction() {
  // A real ad would open a store page; the simulation only reports the click.
  if (m_open)
    if (AdNetwork* n = m_network.Get()) n->OnOverlayClicked();
}

const std::string& AdOverlay::CountdownText() const {
  static const std::string none;
  return countdown ? countdown->text : none;
}

// Runs once per Open, since Update stops at m_finished. The reward is reported while the card is
// still up, so it comes before the closing.
void AdOverlay::Finish() {
  m_finished = true;
  if (m_kind == Kind::Rewarded)
    if (AdNetwork* n = m_network.Get()) n->OnOverlayRewardEarned();
  ShowCountdown();
}

void AdOverlay::ShowCountdown() {
  const int second = m_finished ? -2 : static_cast<int>(std::ceil(m_left));
  if (engine::Image* b = bar.Get()) b->SetFillAmount(m_seconds > 0 ? m_left / m_seconds : 0);
  if (second == m_shownSecond) return;
  m_shownSecond = second;
  engine::Text* t = countdown.Get();
  if (!t) return;
  if (m_finished) {
    t->SetText(m_kind == Kind::Rewarded ? "Reward earned - close to collect"
                                        : "Tap the cross to close");
  } else if (m_kind == Kind::Rewarded) {
    t->SetText("Reward in " + std::to_string(second) + " s");
  } else {
    t->SetText("Close in " + std::to_string(second) + " s");
  }
  if (engine::Button* b = close.Get()) {
    b->interactable = CanClose();
    // A key press never throws a reward away: it closes only a finished ad.
    b->defaultButton = m_finished;
  }
}

void AdOverlay::Update() {
  if (!m_open || m_finished) return;
  // Scaled time would stand still here, because Open set the time scale to 0.
  m_left -= GetWorld().UnscaledDeltaTime();
  if (m_left <= 0) {
    // Keeps SecondsLeft and the bar from going below zero after a long frame.
    m_left = 0;
    Finish();
    return;
  }
  ShowCountdown();
}

void AdOverlay::OnDisable() {
  if (!m_open) return;
  m_open = false;
  GetWorld().ReleaseTime();
  if (AdNetwork* n = m_network.Get()) n->OnOverlayClosed();
}

}  // namespace game
