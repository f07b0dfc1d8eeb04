/*
 * Turns a tree of scene nodes into a flat, ordered list of drawables and uses that list both to
 * paint and to find what lies under the pointer. Enabling a root canvas registers it with the
 * render and event systems; each Draw runs Layout, which walks the tree from the canvas node down,
 * then paints the list. Raycast reads the same list backwards, so it answers for the latest
 * layout.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/input/Pointer.h"
#include "engine/scene/World.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

namespace engine {

BX_REGISTER(Canvas, Behaviour, BX_FIELD(referenceResolution), BX_FIELD(matchWidthOrHeight),
            BX_FIELD(sortOrder));

bool UiRectContains(const Rect& r, Vec2 p);  // RectTransform.cpp

Vec2 Canvas::ViewSize() const {
  auto* rs = Node() ? GetWorld().FindSystem<RenderSystem>() : nullptr;
  Vec2 v = rs ? rs->ScreenSize() : Pointer().ScreenSize();
  // Keeps the size positive, so the divisions and logarithms that build on it stay finite.
  if (v.x <= 0 || v.y <= 0) v = {540, 960};
  return v;
}

// The search starts at the parent, so a canvas does not count itself.
bool Canvas::IsRootCanvas() const {
  SceneNode* p = Node() ? Node()->Parent() : nullptr;
  return !p || !p->GetComponentInParent<Canvas>();
}

float Canvas::ScaleFactor() const {
  return ScaleFor(ViewSize(), referenceResolution, matchWidthOrHeight);
}

float Canvas::ScaleFor(Vec2 v, Vec2 reference, float match) {
  if (reference.x <= 0 || reference.y <= 0 || v.x <= 0 || v.y <= 0) return 1;
  // Blending in log space keeps a 2x-wide, 0.5x-tall view at scale 1 for 0.5.
  float lw = std::log2(v.x / reference.x);
  float lh = std::log2(v.y / reference.y);
  // For example, a 540 x 1920 view on a 1080 x 1920 reference gives lw = -1 and lh = 0; a match of
  // 0.5 blends them to -0.5, a scale of about 0.71.
  return std::exp2(Lerp(lw, lh, Clamp01(match)));
}

Vec2 Canvas::Size() const { return ViewSize() / ScaleFactor(); }

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const {
  float s = ScaleFactor();
  return {screen.x / s, (ViewSize().y - screen.y) / s};
}

Vec2 Canvas::CanvasToScreen(Vec2 canvas) const {
  float s = ScaleFactor();
  return {canvas.x * s, ViewSize().y - canvas.y * s};
}

void Canvas::Layout() {
  Vec2 view = ViewSize();
  m_scale = ScaleFactor();
  Vec2 size = view / m_scale;
  // Canvas units (y up) to pixels (y down).
  m_canvasToScreen = {m_scale, 0, 0, -m_scale, 0, view.y};
  // Emptied before the active check, so a disabled canvas leaves nothing to draw or hit.
  m_elements.clear();
  if (!IsActiveAndEnabled()) return;
  // The root rectangle has its pivot in the middle: at 1080 x 1920 it starts at (-540, -960), and
  // the shift by half the size brings that corner to canvas (0, 0).
  Rect root{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
  Affine2 centre = Affine2::Translate(size * 0.5f);
  LayoutNode(*Node(), root, centre, centre, {1, true, true}, true);
}

void Canvas::LayoutNode(SceneNode& node, const Rect& parentRect, const Affine2& parentToCanvas,
                        const Affine2& parentDrawToCanvas, GroupState group, bool root) {
  // Skips the whole subtree; rectangles in it keep the results of their last layout.
  if (!node.ActiveSelf()) return;
  auto* rt = node.GetComponent<RectTransform>();
  Rect local = parentRect;
  Affine2 toCanvas = parentToCanvas, drawToCanvas = parentDrawToCanvas;
  if (rt && !root) {
    Vec2 aMin{parentRect.x + rt->anchorMin.x * parentRect.w,
              parentRect.y + rt->anchorMin.y * parentRect.h};
    Vec2 aMax{parentRect.x + rt->anchorMax.x * parentRect.w,
              parentRect.y + rt->anchorMax.y * parentRect.h};
    // With anchors 0 and 1 across a parent 1080 wide, a sizeDelta of -40 gives a width of 1040; a
    // centred pivot then leaves 20 on each side.
    Vec2 size = aMax - aMin + rt->sizeDelta;
    Vec2 at = Vec2{Lerp(aMin.x, aMax.x, rt->pivot.x), Lerp(aMin.y, aMax.y, rt->pivot.y)} +
              rt->anchoredPosition;
    local = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    Vec3 s = node.LocalScale();
    Quat q = node.LocalRotation();
    // Only the turn about z matters on a flat canvas.
    float degrees = 2.0f * std::atan2(q.z, q.w) * kRad2Deg;
    float vs = rt->VisualScale();
    toCanvas = parentToCanvas * Affine2::TRS(at, degrees, {s.x, s.y});
    drawToCanvas = parentDrawToCanvas * Affine2::TRS(at, degrees, {s.x * vs, s.y * vs});
  }
  if (rt) {
    rt->m_toCanvas = toCanvas;
    rt->m_toScreen = m_canvasToScreen * toCanvas;
    rt->m_localRect = local;
    rt->m_canvas = this;
  }
  // The group state is passed by value, so a change here reaches this node and its descendants but
  // not its siblings. Nested alphas of 0.5 and 0.5 give 0.25.
  if (auto* g = node.GetComponent<AlphaGroup>(); g && g->Enabled()) {
    if (g->ignoreParentGroups)
      group = {g->alpha, g->interactable, g->blocksRaycasts};
    else
      group = {group.alpha * g->alpha, group.interactable && g->interactable,
               group.blocks && g->blocksRaycasts};
  }
  if (auto* gr = node.GetComponent<Graphic>(); gr && gr->Enabled())
    m_elements.push_back({gr, rt, m_canvasToScreen * drawToCanvas, m_canvasToScreen * toCanvas,
                          local, group.alpha, group.blocks, group.interactable});
  for (std::size_t i = 0; i < node.ChildCount(); ++i)
    LayoutNode(*node.Child(i), local, toCanvas, drawToCanvas, group, false);
}

// The result points into m_elements and is valid only until the next Layout or OnDisable. An
// element squashed by a zero scale has no inverse and is never hit.
const UiElement* Canvas::Raycast(Vec2 screen) const {
  for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
    if (!it->graphic->raycastTarget || !it->blocksRaycasts) continue;
    Affine2 inv;
    if (it->hitToScreen.Invert(inv) && UiRectContains(it->local, inv.Apply(screen))) return &*it;
  }
  return nullptr;
}

void Canvas::Draw(RenderDevice& device) {
  Layout();
  for (const UiElement& e : m_elements) e.graphic->Draw(e, device, m_scratch);
}

void Canvas::Overlay::DrawOverlay(RenderDevice& device) { owner->Draw(device); }

void Canvas::OnEnable() {
  // A canvas inside another is laid out as part of it.
  if (!IsRootCanvas()) return;
  // Set before registering, because the overlay reads its order and draws through owner.
  m_overlay.owner = this;
  GetWorld().System<RenderSystem>().AddOverlay(&m_overlay);
  GetWorld().System<UiEventSystem>().Register(this);
  m_registered = true;
}

void Canvas::OnDisable() {
  // Goes by the stored flag rather than IsRootCanvas, whose answer depends on the node's current
  // parents.
  if (!m_registered) return;
  m_registered = false;
  if (auto* rs = GetWorld().FindSystem<RenderSystem>()) rs->RemoveOverlay(&m_overlay);
  if (auto* ev = GetWorld().FindSystem<UiEventSystem>()) ev->Unregister(this);
  m_elements.clear();
}

}  // namespace engine
