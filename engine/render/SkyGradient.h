#pragma once
// A backdrop's sky: a rectangle facing the camera, `size` local units around its node (scaled
// with it), filled top to bottom from `topColor` to `bottomColor` with an ordered dither, so
// a gentle gradient over a tall screen shows no bands.
#include "engine/render/Renderer.h"

namespace engine {

class SkyGradient : public Renderer {
  BX_BEHAVIOUR(SkyGradient)
 public:
  Vec2 size{10, 10};
  Color topColor{0.5f, 0.75f, 0.94f, 1};
  Color bottomColor{0.89f, 0.95f, 0.98f, 1};

  void Draw(const CameraView& view, RenderDevice& device, RenderScratch& scratch) override;
};

}  // namespace engine
