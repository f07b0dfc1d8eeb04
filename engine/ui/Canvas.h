#pragma once
// The root of a UI tree. It scales the reference resolution to fit the game
// view (matching width, height or a blend, as matchWidthOrHeight says),
// lays its tree out each frame and draws it over the cameras' pictures.
// Draw order is tree order: later siblings and children draw on top.
#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Affine2.h"
#include "engine/ui/UiDraw.h"

namespace engine {

class AlphaGroup;
class Graphic;
class RectTransform;

// One drawable of the latest layout pass, top-most last.
struct UiElement {
  Graphic* graphic = nullptr;
  RectTransform* rect = nullptr;  // nullptr when the node has none
  Affine2 toScreen;               // as drawn
  Affine2 hitToScreen;            // as hit: without the visual-only scales (a pressed
                                  // button shrinks, yet a release at its edge still counts)
  Rect local;                     // rectangle in the element's own space
  float alpha = 1;                // product of the alpha groups above it
  bool blocksRaycasts = true;
  bool interactable = true;
};

class Canvas : public Behaviour {
  BX_BEHAVIOUR(Canvas)
 public:
  Vec2 referenceResolution{1080, 1920};
  // 0 scales to fit the width, 1 the height, between blends the two.
  float matchWidthOrHeight = 0.5f;
  // Canvases with a higher order draw over and catch the pointer first.
  int sortOrder = 0;

  // UI units to screen pixels.
  float ScaleFactor() const;
  // The same for any canvas settings and view size.
  static float ScaleFor(Vec2 view, Vec2 reference, float matchWidthOrHeight);
  // The canvas in UI units.
  Vec2 Size() const;
  // Size of the game view in pixels that the canvas fills.
  Vec2 ViewSize() const;
  Vec2 ScreenToCanvas(Vec2 screen) const;
  Vec2 CanvasToScreen(Vec2 canvas) const;
  // False for a canvas inside another, which is laid out as a plain node.
  bool IsRootCanvas() const;

  // Works out every rectangle and the draw list now.
  void Layout();
  const std::vector<UiElement>& Elements() const { return m_elements; }
  // The top-most raycast target under a screen point, or nullptr; uses the
  // latest layout.
  const UiElement* Raycast(Vec2 screen) const;
  void Draw(RenderDevice& device);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Overlay final : OverlayDrawer {
    Canvas* owner = nullptr;
    void DrawOverlay(RenderDevice& device) override;
    int OverlayOrder() const override { return owner->sortOrder; }
  };
  struct GroupState {
    float alpha;
    bool interactable, blocks;
  };
  void LayoutNode(SceneNode& node, const Rect& parentRect, const Affine2& parentToCanvas,
                  const Affine2& parentDrawToCanvas, GroupState group, bool root);

  std::vector<UiElement> m_elements;
  Overlay m_overlay;
  UiDrawScratch m_scratch;
  Affine2 m_canvasToScreen;
  float m_scale = 1;
  bool m_registered = false;
};

}  // namespace engine
