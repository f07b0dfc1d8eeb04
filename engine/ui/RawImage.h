#pragma once
// Shows what a camera draws into its texture (a camera with renderToTexture),
// stretched over the rectangle and tinted by the colour.
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
  BX_BEHAVIOUR(RawImage)
 public:
  Ref<Camera> camera;

  // The texture it shows now; nullptr when the camera is gone or has not
  // drawn yet.
  Texture* CurrentTexture() const;
  void Draw(const UiElement& element, RenderDevice& device, UiDrawScratch& scratch) override;
};

}  // namespace engine
