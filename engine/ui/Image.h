#pragma once
// A flat shape filling its rectangle: a rectangle, rounded rectangle,
// ellipse, ring, star, arrow (pointing right), triangle (pointing up) or
// heart. A Filled image shows only fillAmount of itself, cut horizontally,
// vertically or as a clock hand sweeping round from fillOrigin.
#include "engine/ui/Graphic.h"
#include "engine/ui/ImageGeometry.h"

namespace engine {

class Image : public Graphic {
  BX_BEHAVIOUR(Image)
 public:
  ImageShape shape = ImageShape::Rect;
  float cornerRadius = 16;
  float thickness = 20;
  int points = 5;
  float innerRatio = 0.45f;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount = 1;

  float FillAmount() const { return fillAmount; }
  void SetFillAmount(float f) { fillAmount = Clamp01(f); }

  // The triangles this image draws, in its own space.
  void BuildGeometry(const Rect& local, UiDrawScratch& scratch) const;
  void Draw(const UiElement& element, RenderDevice& device, UiDrawScratch& scratch) override;
};

}  // namespace engine
