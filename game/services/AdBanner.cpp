/*
 * Builds the banner's node tree in code, then lets its owner change the colour, creative and click
 * handler. Create makes the root inactive, adds the canvas and the behaviour, and calls Build,
 * which keeps references to the parts the setters change later. Each setter skips a part that no
 * longer exists. Showing and hiding is done from outside, by switching the root node.
 */
#include "game/services/AdBanner.h"

#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/services/AdCreatives.h"

namespace game {

using engine::Color;
using engine::Image;
using engine::RectTransform;
using engine::SceneNode;
using engine::Text;

BX_REGISTER(AdBanner, engine::Behaviour);

AdBanner* AdBanner::Create(engine::World& world, SceneNode* parent) {
  SceneNode* root = world.CreateNode("AdBanner", parent);
  root->SetActive(false);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->sortOrder = kSortOrder;
  canvas->referenceResolution = {1080, 1920};
  canvas->matchWidthOrHeight = kMatchWidthOrHeight;
  auto* banner = root->AddComponent<AdBanner>();
  banner->Build();
  return banner;
}

// Needs no banner to exist. The reference size and match value must stay those Create gives its
// canvas, or the result no longer fits the strip drawn.
float AdBanner::ScreenHeight(engine::Vec2 view) {
  return kHeight * engine::Canvas::ScaleFor(view, {1080, 1920}, kMatchWidthOrHeight);
}

void AdBanner::Build() {
  engine::World& w = GetWorld();
  // The strip: full width along the bottom edge.
  SceneNode* strip = w.CreateNode("Strip", Node());
  auto* rt = strip->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 0};
  rt->pivot = {0.5f, 0};
  rt->anchoredPosition = {0, 0};
  // The anchors already span the full width, so 0 adds nothing to it; the bottom pivot makes the
  // height grow upward.
  rt->sizeDelta = {0, kHeight};
  m_background = strip->AddComponent<Image>();
  m_background->color = Color{1, 1, 1, 0};
  m_strip = strip->AddComponent<engine::Button>();
  m_strip->pressedScale = 1;

  // The ad itself, centred on the strip.
  SceneNode* card = w.CreateNode("Ad", strip);
  auto* crt = card->AddComponent<RectTransform>();
  crt->anchorMin = crt->anchorMax = {0.5f, 0.5f};
  // 160 - 24 = 136 units high, which leaves 12 above and below the card.
  crt->sizeDelta = {1000, kHeight - 24};
  auto* cardImage = card->AddComponent<Image>();
  cardImage->shape = engine::ImageShape::RoundedRect;
  cardImage->cornerRadius = 24;
  cardImage->color = Color{0.98f, 0.98f, 0.99f, 1};
  cardImage->raycastTarget = false;

  SceneNode* icon = w.CreateNode("Icon", card);
  auto* irt = icon->AddComponent<RectTransform>();
  irt->anchorMin = irt->anchorMax = {0, 0.5f};
  irt->anchoredPosition = {80, 0};
  irt->sizeDelta = {100, 100};
  m_icon = icon->AddComponent<Image>();
  m_icon->raycastTarget = false;

  SceneNode* label = w.CreateNode("Text", card);
  auto* lrt = label->AddComponent<RectTransform>();
  lrt->anchorMin = {0, 0};
  lrt->anchorMax = {1, 1};
  // On the 1000-unit card this gives 800 units of width; with a centred pivot, the shift of 70
  // puts them at 170 to 970, clear of the icon.
  lrt->sizeDelta = {-200, -20};
  lrt->anchoredPosition = {70, 0};
  m_text = label->AddComponent<Text>();
  m_text->fontSize = 40;
  m_text->bestFit = true;
  m_text->minFontSize = 22;
  m_text->maxFontSize = 40;
  m_text->alignment = engine::TextAnchor::MiddleLeft;
  m_text->color = Color{0.13f, 0.16f, 0.22f, 1};
  SetCreative(0);
}

void AdBanner::SetBackground(Color color) {
  if (Image* b = m_background.Get()) b->color = color;
}

void AdBanner::SetCreative(int creative) {
  const AdCreative& ad = CreativeAt(creative);
  if (Image* i = m_icon.Get()) {
    i->shape = ad.icon;
    i->color = ad.colour;
  }
  if (Text* t = m_text.Get()) t->SetText(std::string("Ad  ") + ad.advertiser + " - " + ad.tagline);
}

void AdBanner::SetOnClick(engine::Callback<> onClick) {
  if (engine::Button* b = m_strip.Get()) {
    // Cleared first, so a new handler replaces the old one instead of running beside it.
    b->onClick.clear();
    b->AddListener(std::move(onClick));
  }
}

}  // namespace game
