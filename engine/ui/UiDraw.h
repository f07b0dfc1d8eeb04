#pragma once
// Scratch buffers a canvas draws through, kept between frames so drawing
// allocates nothing once warm, and the step from local triangles to the
// device.
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/ui/Affine2.h"

namespace engine {

struct UiDrawScratch {
  std::vector<Vec2> shape;    // a shape's triangles in its own space, three points each
  std::vector<Vec2> clipped;  // the same after the fill cut
  std::vector<Vertex2D> verts;
  std::vector<int> indices;
};

// Draws local-space triangles (three points each) through toScreen in one
// colour.
void DrawTriangles(const std::vector<Vec2>& tris, const Affine2& toScreen, Color color,
                   RenderDevice& device, UiDrawScratch& scratch);

}  // namespace engine
