/*
 * Gives each point its own vertex and index, sharing none between triangles, and hands the device
 * the whole list in one call.
 */
#include "engine/ui/UiDraw.h"

namespace engine {

void DrawTriangles(const std::vector<Vec2>& tris, const Affine2& toScreen, Color color,
                   RenderDevice& device, UiDrawScratch& scratch) {
  // Too few points for a triangle, or a fully transparent colour, never reach the device.
  if (tris.size() < 3 || color.a <= 0) return;
  scratch.verts.clear();
  scratch.indices.clear();
  for (Vec2 p : tris) {
    scratch.indices.push_back(static_cast<int>(scratch.verts.size()));
    scratch.verts.push_back({toScreen.Apply(p), color, {0, 0}});
  }
  device.FillGeometry(scratch.verts.data(), static_cast<int>(scratch.verts.size()),
                      scratch.indices.data(), static_cast<int>(scratch.indices.size()));
}

}  // namespace engine
