/*
 * Projects the node's position and scaled size into a screen rectangle centred on that point, then
 * has the device fill it.
 */
#include "engine/render/SkyGradient.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderDevice.h"
#include "engine/scene/SceneNode.h"

namespace engine {

BX_REGISTER(SkyGradient, Renderer, BX_FIELD(size), BX_FIELD(topColor), BX_FIELD(bottomColor));

void SkyGradient::Draw(const CameraView& view, RenderDevice& device, RenderScratch&) {
  const Vec3 scale = Node()->LossyScale();
  const float hw = size.x * 0.5f * std::fabs(scale.x), hh = size.y * 0.5f * std::fabs(scale.y);
  // Negated comparisons turn away NaN as well as zero, so a collapsed node draws nothing.
  if (!(hw > 0) || !(hh > 0)) return;
  const Vec3 c = view.WorldToScreen(Node()->Position());
  const float w = hw * view.pixelsPerUnit, h = hh * view.pixelsPerUnit;
  if (!std::isfinite(w) || !std::isfinite(h)) return;
  device.FillGradientRect({c.x - w, c.y - h, 2 * w, 2 * h}, topColor, bottomColor);
}

}  // namespace engine
