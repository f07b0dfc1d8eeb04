#include "engine/ui/RawImage.h"

#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"

namespace engine {

BX_REGISTER(RawImage, Graphic, BX_FIELD(camera));

Texture* RawImage::CurrentTexture() const {
  if (m_texture) return m_texture;
  Camera* c = camera.Get();
  return c ? c->TargetTexture() : nullptr;
}

void RawImage::Draw(const UiElement& e, RenderDevice& device, UiDrawScratch& scratch) {
  Color c = DrawColor(e.alpha);
  if (c.a <= 0) return;
  // Texture cameras draw only while shown: this frame's picture, made now if
  // the camera has not drawn yet.
  if (Camera* cam = camera.Get(); cam && cam->renderToTexture)
    GetWorld().System<RenderSystem>().ShowTexture(*cam);
  Texture* tex = CurrentTexture();
  if (!tex) return;
  const Rect& r = e.local;
  // Texture rows run top to bottom; the rectangle's y runs up.
  scratch.verts.clear();
  scratch.verts.push_back({e.toScreen.Apply({r.x, r.y}), c, {0, 1}});
  scratch.verts.push_back({e.toScreen.Apply({r.x, r.y + r.h}), c, {0, 0}});
  scratch.verts.push_back({e.toScreen.Apply({r.x + r.w, r.y + r.h}), c, {1, 0}});
  scratch.verts.push_back({e.toScreen.Apply({r.x + r.w, r.y}), c, {1, 1}});
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  device.FillGeometry(scratch.verts.data(), 4, kQuad, 6, tex);
}

}  // namespace engine
