/*
 * Works out a panel's rectangle by climbing to its root canvas and laying each parent out on the
 * way back down with PlaceIn. ShownScreenBottom then goes the other way, through the active
 * children, to find the lowest point, and turns it into screen pixels. Nothing is cached or
 * changed, so a call reflects the layout fields of that moment.
 */
#include "game/ui/ShownRect.h"

#include <algorithm>

#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"

namespace game {

namespace {

const engine::Canvas* RootCanvasOf(const engine::SceneNode& node) {
  const engine::Canvas* found = nullptr;
  // The climb does not stop at the first match: the topmost root canvas wins.
  for (const engine::SceneNode* n = &node; n; n = n->Parent())
    if (const auto* c = n->GetComponent<engine::Canvas>(); c && c->IsRootCanvas()) found = c;
  return found;
}

// The rectangle's place in its parent's rectangle, as the canvas lays it out.
engine::Rect PlaceIn(const engine::Rect& parent, const engine::RectTransform& rt,
                     engine::Vec2 anchored) {
  // Along x, with a parent at 0 and 400 wide, both anchors 0.5, sizeDelta 100, pivot 0.5 and
  // anchored 20: both anchor points fall at 200, the width is 100, the pivot stands at 220, and
  // the rectangle runs from 170 to 270.
  const float x0 = parent.x + rt.anchorMin.x * parent.w;
  const float x1 = parent.x + rt.anchorMax.x * parent.w;
  const float y0 = parent.y + rt.anchorMin.y * parent.h;
  const float y1 = parent.y + rt.anchorMax.y * parent.h;
  const engine::Vec2 size{x1 - x0 + rt.sizeDelta.x, y1 - y0 + rt.sizeDelta.y};
  const engine::Vec2 at{engine::Lerp(x0, x1, rt.pivot.x) + anchored.x,
                        engine::Lerp(y0, y1, rt.pivot.y) + anchored.y};
  return {at.x - rt.pivot.x * size.x, at.y - rt.pivot.y * size.y, size.x, size.y};
}

engine::Rect ParentRect(const engine::RectTransform& rect) {
  const engine::SceneNode* parent = rect.Node()->Parent();
  const auto* prt = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
  if (!prt) {
    const engine::Canvas* canvas = RootCanvasOf(*rect.Node());
    const engine::Vec2 size = canvas ? canvas->Size() : engine::Vec2{};
    return {0, 0, size.x, size.y};
  }
  // Parents are taken at their current anchored position; only the rectangle first asked about
  // gets a substitute.
  return ShownCanvasRect(*prt, prt->anchoredPosition);
}

float LowestIn(const engine::SceneNode& node, const engine::Rect& own) {
  float low = own.y;
  for (std::size_t i = 0; i < node.ChildCount(); ++i) {
    const engine::SceneNode* child = node.Child(i);
    if (!child->ActiveSelf()) continue;
    const auto* rt = child->GetComponent<engine::RectTransform>();
    // A child without a RectTransform is skipped together with everything below it.
    if (!rt) continue;
    // y points up, so the smallest y is the lowest edge; a child hanging below its panel counts.
    low = std::min(low, LowestIn(*child, PlaceIn(own, *rt, rt->anchoredPosition)));
  }
  return low;
}

}  // namespace

engine::Rect ShownCanvasRect(const engine::RectTransform& rect, engine::Vec2 anchored) {
  if (const auto* c = rect.Node()->GetComponent<engine::Canvas>(); c && c->IsRootCanvas()) {
    const engine::Vec2 size = c->Size();
    return {0, 0, size.x, size.y};
  }
  return PlaceIn(ParentRect(rect), rect, anchored);
}

float ShownScreenBottom(const engine::RectTransform& rect, engine::Vec2 anchored) {
  const engine::Canvas* canvas = RootCanvasOf(*rect.Node());
  if (!canvas) return -1;
  const float low = LowestIn(*rect.Node(), ShownCanvasRect(rect, anchored));
  return canvas->CanvasToScreen({0, low}).y;
}

}  // namespace game
