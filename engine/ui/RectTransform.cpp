/*
 * Answers size and hit questions for UI rectangles from two sources. Size and LocalRect work from
 * the current fields by recursing up the parents, while the corner and point tests use what the
 * latest layout stored. After a field changes, the two can therefore disagree until the next
 * layout.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"

namespace engine {

BX_REGISTER(RectTransform, Behaviour, BX_FIELD(anchorMin), BX_FIELD(anchorMax), BX_FIELD(pivot),
            BX_FIELD(anchoredPosition), BX_FIELD(sizeDelta));

namespace {
// The rectangle size a node's children lay out in.
Vec2 ContentSize(const SceneNode* n) {
  // Nodes without a rectangle are passed over, so their children lay out in the nearest ancestor
  // that has one.
  for (; n; n = n->Parent()) {
    if (auto* c = n->GetComponent<Canvas>(); c && c->Enabled() && c->IsRootCanvas())
      return c->Size();
    if (auto* rt = n->GetComponent<RectTransform>()) return rt->Size();
  }
  return {0, 0};
}
}  // namespace

Vec2 RectTransform::Size() const {
  SceneNode* n = Node();
  // A root canvas sets its own size; anchors and sizeDelta on its node are ignored.
  if (auto* c = n->GetComponent<Canvas>(); c && c->Enabled() && c->IsRootCanvas()) return c->Size();
  Vec2 parent = ContentSize(n->Parent());
  // Anchors 0.25 to 0.75 in a parent 1080 wide with sizeDelta -40 give 540 - 40 = 500.
  return {(anchorMax.x - anchorMin.x) * parent.x + sizeDelta.x,
          (anchorMax.y - anchorMin.y) * parent.y + sizeDelta.y};
}

Rect RectTransform::LocalRect() const {
  Vec2 s = Size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void RectTransform::SetFill() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

void RectTransform::ScreenCorners(Vec2 out[4]) const {
  const Rect& r = m_localRect;
  out[0] = m_toScreen.Apply({r.x, r.y});
  out[1] = m_toScreen.Apply({r.x, r.y + r.h});
  out[2] = m_toScreen.Apply({r.x + r.w, r.y + r.h});
  out[3] = m_toScreen.Apply({r.x + r.w, r.y});
}

// Accepts negative sizes by ordering the edges first; points on an edge count as inside.
bool UiRectContains(const Rect& r, Vec2 p) {
  float x0 = r.w >= 0 ? r.x : r.x + r.w, x1 = r.w >= 0 ? r.x + r.w : r.x;
  float y0 = r.h >= 0 ? r.y : r.y + r.h, y1 = r.h >= 0 ? r.y + r.h : r.y;
  return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Affine2 inv;
  // When the transform cannot be inverted, no point counts as inside.
  return m_toScreen.Invert(inv) && UiRectContains(m_localRect, inv.Apply(screen));
}

Canvas* RectTransform::LaidOutCanvas() const { return m_canvas.Get(); }

}  // namespace engine
