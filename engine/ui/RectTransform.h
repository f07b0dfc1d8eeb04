#pragma once
// The UI rectangle of a node under a canvas. Canvas space is in UI units
// with the origin at the bottom-left and y up (the reference resolution is
// 1080 x 1920); anchors and pivot are fractions of the parent's rectangle
// (0, 0) bottom-left, (1, 1) top-right.
//
// The rectangle's size is the anchors' span of the parent plus sizeDelta; its
// pivot sits at the anchors' reference point plus anchoredPosition. The
// node's local scale (x, y) and rotation about z turn it around the pivot.
// The node's own position is not used.
#include <cstdint>

#include "engine/render/RenderDevice.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Affine2.h"

namespace engine {

class Canvas;

class RectTransform : public Behaviour {
  BX_BEHAVIOUR(RectTransform)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};

  // Width and height in UI units, worked out from the parents now (valid
  // before the first frame, e.g. the canvas size in a Start).
  Vec2 Size() const;
  // The rectangle in its own space: the pivot at the origin.
  Rect LocalRect() const;
  // Stretches to the parent's full rectangle with no margin.
  void SetFill();

  // Results of the latest layout pass (each frame, and before pointer events).
  const Affine2& LocalToCanvas() const { return m_toCanvas; }
  const Affine2& LocalToScreen() const { return m_toScreen; }
  // The pivot's position in canvas units and in screen pixels.
  Vec2 CanvasPosition() const { return m_toCanvas.Apply({0, 0}); }
  Vec2 ScreenPosition() const { return m_toScreen.Apply({0, 0}); }
  // The rectangle's centre in screen pixels (where a bot taps it).
  Vec2 ScreenCenter() const { return m_toScreen.Apply(m_localRect.Center()); }
  // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  void ScreenCorners(Vec2 out[4]) const;
  bool ContainsScreenPoint(Vec2 screen) const;
  // The canvas it was last laid out under (nullptr when none).
  Canvas* LaidOutCanvas() const;

  // A visual-only scale on top of the node's (a pressed button's look): it
  // changes the drawing, not the layout or hit area, and never fights tweens
  // on the node's scale.
  float VisualScale() const { return m_visualScale; }
  void SetVisualScale(float s) { m_visualScale = s; }

 private:
  friend class Canvas;
  Affine2 m_toCanvas, m_toScreen;
  Rect m_localRect;
  Ref<Canvas> m_canvas;
  float m_visualScale = 1;
};

}  // namespace engine
