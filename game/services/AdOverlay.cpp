#include "game/services/AdOverlay.h"

#include <cmath>

#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/services/AdCreatives.h"
#include "game/services/AdNetwork.h"

namespace game {

using engine::Color;
using engine::Image;
using engine::ImageShape;
using engine::RectTransform;
using engine::SceneNode;
using engine::Text;
using engine::Vec2;

BX_REGISTER(AdOverlay, engine::Behaviour);

namespace {

const Color kDim{0.04f, 0.06f, 0.10f, 0.82f};
const Color kCard{0.98f, 0.98f, 0.99f, 1};
const Color kInk{0.13f, 0.16f, 0.22f, 1};
const Color kMuted{0.45f, 0.49f, 0.56f, 1};
const Color kTrack{0.87f, 0.89f, 0.92f, 1};
const Color kAccent{1.00f, 0.62f, 0.11f, 1};

RectTransform* Rect(SceneNode* n, Vec2 anchor, Vec2 pos, Vec2 size) {
  auto* rt = n->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

Text* Label(engine::World& w, SceneNode* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size,
            float fontSize, Color colour) {
  SceneNode* n = w.CreateNode(name, parent);
  Rect(n, anchor, pos, size);
  auto* t = n->AddComponent<Text>();
  t->fontSize = fontSize;
  t->color = colour;
  t->bestFit = true;
  t->minFontSize = fontSize * 0.5f;
  t->maxFontSize = fontSize;
  return t;
}

Image* Shape(engine::World& w, SceneNode* parent, const char* name, Vec2 anchor, Vec2 pos,
             Vec2 size, ImageShape shape, Color colour, float radius = 0) {
  SceneNode* n = w.CreateNode(name, parent);
  Rect(n, anchor, pos, size);
  auto* img = n->AddComponent<Image>();
  img->shape = shape;
  img->color = colour;
  img->cornerRadius = radius;
  return img;
}

}  // namespace

AdOverlay* AdOverlay::Create(engine::World& world, SceneNode* parent) {
  SceneNode* root = world.CreateNode("AdOverlay", parent);
  root->SetActive(false);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->sortOrder = kSortOrder;
  auto* overlay = root->AddComponent<AdOverlay>();
  overlay->Build();
  return overlay;
}

void AdOverlay::Build() {
  engine::World& w = GetWorld();
  SceneNode* root = Node();

  // The backdrop catches every press, so nothing underneath is reached.
  SceneNode* dim = w.CreateNode("Dim", root);
  dim->AddComponent<RectTransform>()->SetFill();
  dim->AddComponent<Image>()->color = kDim;

  const Vec2 mid{0.5f, 0.5f}, top{0.5f, 1}, topRight{1, 1};
  Image* card =
      Shape(w, root, "Card", mid, {0, 0}, {900, 1320}, ImageShape::RoundedRect, kCard, 48);
  SceneNode* c = card->Node();

  m_badge = Label(w, c, "Badge", {0, 1}, {150, -70}, {220, 56}, 30, kMuted);
  m_badge->SetText("Ad");
  m_badge->alignment = engine::TextAnchor::MiddleLeft;

  m_picture = Shape(w, c, "Picture", top, {0, -450}, {780, 600}, ImageShape::RoundedRect,
                    CreativeAt(0).colour, 36);
  m_pictureIcon = Shape(w, m_picture->Node(), "Icon", mid, {0, 0}, {300, 300}, ImageShape::Star,
                        Color{1, 1, 1, 0.92f});
  m_pictureIcon->raycastTarget = false;
  m_picture->raycastTarget = false;

  m_advertiser = Label(w, c, "Advertiser", top, {0, -840}, {780, 90}, 64, kInk);
  m_tagline = Label(w, c, "Tagline", top, {0, -930}, {780, 64}, 38, kMuted);

  Image* cta = Shape(w, c, "CallToAction", top, {0, -1060}, {520, 120}, ImageShape::RoundedRect,
                     kAccent, 60);
  m_cta = cta->Node()->AddComponent<engine::Button>();
  m_cta->AddListener([this] { OnCallToAction(); });
  Text* ctaText = Label(w, cta->Node(), "Label", mid, {0, 0}, {480, 100}, 52, Color::White());
  ctaText->SetText("Play now");

  // Countdown: a bar that empties and its text.
  Image* track =
      Shape(w, c, "Track", top, {0, -1175}, {780, 22}, ImageShape::RoundedRect, kTrack, 11);
  track->raycastTarget = false;
  m_bar =
      Shape(w, track->Node(), "Bar", mid, {0, 0}, {780, 22}, ImageShape::RoundedRect, kAccent, 11);
  m_bar->type = engine::ImageType::Filled;
  m_bar->raycastTarget = false;
  m_countdown = Label(w, c, "Countdown", top, {0, -1250}, {780, 64}, 40, kInk);

  Image* close = Shape(w, c, "Close", topRight, {-75, -75}, {110, 110}, ImageShape::RoundedRect,
                       Color{0.20f, 0.23f, 0.30f, 1}, 40);
  m_close = close->Node()->AddComponent<engine::Button>();
  m_close->AddListener([this] { OnClose(); });
  Text* x = Label(w, close->Node(), "X", mid, {0, 4}, {90, 90}, 72, Color::White());
  x->SetText("\xC3\x97");  // the multiplication sign, drawn as a cross

  // Over every screen, so the back key is the ad's first while it is up.
  engine::Ref<AdOverlay> self(this);
  m_backKey.Set(
      [self] {
        AdOverlay* me = self.Get();
        if (!me || !me->m_open) return false;
        engine::World::CurrentScope scope(me->GetWorld());
        me->OnClose();  // too early to close: the press is spent all the same
        return true;
      },
      kSortOrder);
}

void AdOverlay::Open(Kind kind, float seconds, AdNetwork* network, int creative) {
  m_network = network;
  m_kind = kind;
  m_seconds = m_left = seconds > 0 ? seconds : 0;
  m_shownSecond = -1;
  m_finished = false;
  const AdCreative& ad = CreativeAt(creative);
  if (Image* p = m_picture.Get()) p->color = ad.colour;
  if (Image* i = m_pictureIcon.Get()) i->shape = ad.icon;
  if (Text* t = m_advertiser.Get()) t->SetText(ad.advertiser);
  if (Text* t = m_tagline.Get()) t->SetText(ad.tagline);
  if (Text* t = m_badge.Get()) t->SetText(kind == Kind::Rewarded ? "Ad - Reward" : "Ad");
  // The game waits while the ad is up.
  engine::World& w = GetWorld();
  if (!m_open) m_savedTimeScale = w.TimeScale();
  w.SetTimeScale(0);
  m_open = true;
  Node()->SetActive(true);
  ShowCountdown();
}

bool AdOverlay::CanClose() const { return m_open && (m_kind == Kind::Rewarded || m_finished); }

void AdOverlay::OnClose() {
  if (!CanClose()) return;
  m_open = false;
  Node()->SetActive(false);
  GetWorld().SetTimeScale(m_savedTimeScale);
  if (AdNetwork* n = m_network.Get()) n->OnOverlayClosed();
}

void AdOverlay::OnCallToAction() {
  // A real ad would open a store page; the simulation only reports the click.
  if (m_open)
    if (AdNetwork* n = m_network.Get()) n->OnOverlayClicked();
}

const std::string& AdOverlay::CountdownText() const {
  static const std::string none;
  return m_countdown ? m_countdown->text : none;
}

void AdOverlay::Finish() {
  m_finished = true;
  if (m_kind == Kind::Rewarded)
    if (AdNetwork* n = m_network.Get()) n->OnOverlayRewardEarned();
  ShowCountdown();
}

void AdOverlay::ShowCountdown() {
  const int second = m_finished ? -2 : static_cast<int>(std::ceil(m_left));
  if (Image* b = m_bar.Get()) b->SetFillAmount(m_seconds > 0 ? m_left / m_seconds : 0);
  if (second == m_shownSecond) return;
  m_shownSecond = second;
  Text* t = m_countdown.Get();
  if (!t) return;
  if (m_finished) {
    t->SetText(m_kind == Kind::Rewarded ? "Reward earned - close to collect"
                                        : "Tap the cross to close");
  } else if (m_kind == Kind::Rewarded) {
    t->SetText("Reward in " + std::to_string(second) + " s");
  } else {
    t->SetText("Close in " + std::to_string(second) + " s");
  }
  if (engine::Button* b = m_close.Get()) {
    b->interactable = CanClose();
    // A key press never throws a reward away: it closes only a finished ad.
    b->defaultButton = m_finished;
  }
}

void AdOverlay::Update() {
  if (!m_open || m_finished) return;
  m_left -= GetWorld().UnscaledDeltaTime();
  if (m_left <= 0) {
    m_left = 0;
    Finish();
    return;
  }
  ShowCountdown();
}

void AdOverlay::OnDisable() {
  if (!m_open) return;
  m_open = false;
  GetWorld().SetTimeScale(m_savedTimeScale);
  if (AdNetwork* n = m_network.Get()) n->OnOverlayClosed();
}

}  // namespace game
