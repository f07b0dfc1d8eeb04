#pragma once
// Unit meshes of the primitive shapes, built once, with outward winding
// (cross(b - a, c - a) points out of the shape).
#include <vector>

#include "engine/base/Math.h"

namespace engine::detail {

struct PrimitiveMesh {
  std::vector<Vec3> positions;  // in a unit box: -0.5 .. 0.5
  std::vector<Vec3> normals;
  // Capsules only: +1 for the upper cap and band, -1 for the lower; the cap
  // centres move apart with the capsule's length.
  std::vector<float> half;
  std::vector<int> indices;
  bool doubleSided = false;
};

const PrimitiveMesh& BoxMesh();
const PrimitiveMesh& SphereMesh();
const PrimitiveMesh& CapsuleMesh();
const PrimitiveMesh& CylinderMesh();
const PrimitiveMesh& QuadMesh();

// Convex hull of points (monotone chain), written to hull; sorts `points`.
void ConvexHull(std::vector<Vec2>& points, std::vector<Vec2>& hull);
// The convex polygon grown outwards by `width` pixels.
void GrowConvex(const std::vector<Vec2>& poly, float width, std::vector<Vec2>& out);

}  // namespace engine::detail
