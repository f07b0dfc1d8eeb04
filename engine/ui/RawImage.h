#pragma once
// Shows what a camera draws into its texture (a camera with renderToTexture),
// or a texture handed over in code (a kept picture), stretched over the
// rectangle and tinted by the colour.
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
  BX_BEHAVIOUR(RawImage)
 public:
  Ref<Camera> camera;

  // Shown instead of the camera's picture while set. Not owned: whoever made
  // it sets nullptr before it goes.
  void SetTexture(Texture* texture) { m_texture = texture; }
  Texture* ShownTexture() const { return m_texture; }

  // The texture it shows now; nullptr when there is none, the camera is gone
  // or has not drawn yet.
  Texture* CurrentTexture() const;
  void Draw(const UiElement& element, RenderDevice& device, UiDrawScratch& scratch) override;

 private:
  Texture* m_texture = nullptr;
};

}  // namespace engine
