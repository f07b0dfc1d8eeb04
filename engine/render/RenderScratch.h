#pragma once
// Buffers renderers fill while drawing; owned by the render system and reused
// every frame, so drawing allocates nothing once they have grown.
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/RenderDevice.h"

namespace engine {

struct RenderScratch {
  std::vector<Vec3> positions;  // view space
  std::vector<Vec3> normals;    // view space
  std::vector<Vec2> screen;
  std::vector<Vec2> hull;
  std::vector<Vec2> outline;
  std::vector<Vertex2D> verts;
  std::vector<int> indices;
};

}  // namespace engine
