/*
 * Draws one primitive by transforming a unit mesh on the CPU and handing the device flat 2D
 * triangles. Draw resolves the base colour, rejects invisible or off-screen shapes, then projects
 * and lights each vertex into the shared scratch buffers. Triangles facing away are dropped, the
 * outline is built from the hull of the projected points, and the faces go on top of it. The
 * material pointer is cached between calls and looked up again when the name or the library's
 * generation changes.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/render/RenderDevice.h"
#include "engine/render/RenderScratch.h"
#include "engine/render/detail/PrimitiveMesh.h"
#include "engine/render/detail/Shading.h"
#include "engine/scene/EnumNames.h"
#include "engine/scene/SceneNode.h"

namespace engine {

BX_ENUM_NAMES(PrimitiveShape, {"Box", PrimitiveShape::Box}, {"Sphere", PrimitiveShape::Sphere},
              {"Capsule", PrimitiveShape::Capsule}, {"Cylinder", PrimitiveShape::Cylinder},
              {"Quad", PrimitiveShape::Quad});

BX_REGISTER(MeshRenderer, Renderer, BX_FIELD(shape), BX_FIELD(size), BX_FIELD(center),
            BX_FIELD(material), BX_FIELD(color), BX_FIELD(outlineWidth), BX_FIELD(outlineColor),
            BX_FIELD(shaded));

namespace {

const detail::PrimitiveMesh& MeshOf(PrimitiveShape s) {
  switch (s) {
    case PrimitiveShape::Sphere:
      return detail::SphereMesh();
    case PrimitiveShape::Capsule:
      return detail::CapsuleMesh();
    case PrimitiveShape::Cylinder:
      return detail::CylinderMesh();
    case PrimitiveShape::Quad:
      return detail::QuadMesh();
    case PrimitiveShape::Box:
    default:
      return detail::BoxMesh();
  }
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

Material* MeshRenderer::SharedMaterial() {
  if (material.empty()) {
    m_material = nullptr;
    return nullptr;
  }
  std::uint64_t gen = MaterialLibrary::Generation();
  // The generation test comes before any use of the old pointer, because MaterialLibrary::Clear
  // leaves it dangling. Get creates a missing material in white, so a name not defined yet still
  // yields a pointer.
  if (!m_material || gen != m_resolvedGeneration || m_resolvedName != material) {
    m_material = &MaterialLibrary::Get(material);
    m_resolvedName = material;
    m_resolvedGeneration = gen;
  }
  return m_material;
}

Color MeshRenderer::BaseColor() {
  Material* m = SharedMaterial();
  // The tint multiplies per channel, alpha included: material red 0.8 with tint red 0.5 gives 0.4.
  return m ? Multiply(m->GetColor(), color) : color;
}

Vec3 MeshRenderer::SortPoint() const {
  const SceneNode* n = Node();
  // Sorts by the shape's centre rather than the node's origin: center (0, 1, 0) at scale 2 on an
  // unrotated node at the origin gives (0, 2, 0).
  return n->Position() + n->Rotation() * Vec3::Scale(n->LossyScale(), center);
}

void MeshRenderer::Draw(const CameraView& view, RenderDevice& device, RenderScratch& s) {
  Color base = BaseColor();
  if (base.a <= 0.002f) return;
  const SceneNode* node = Node();
  Vec3 scale = node->LossyScale();
  // A zero axis would divide by zero in the normal transform below.
  if (scale.x == 0 || scale.y == 0 || scale.z == 0) return;

  // Local to view in one rotation and one offset.
  Quat q = view.inverseRotation * node->Rotation().Normalized();
  Vec3 t = view.ToView(node->Position());
  float ppu = view.pixelsPerUnit;

  // Skip what lies wholly outside the viewport.
  Vec3 ext = Vec3::Scale(scale, size);
  Vec3 c = q * Vec3::Scale(scale, center) + t;
  // Half the diagonal bounds the shape at any rotation. A unit cube at 100 pixels per unit gives
  // 86.6, plus 2 for the outline.
  float radius = 0.5f * ext.Length() * ppu + outlineWidth;
  Vec2 sc = view.ViewToScreen(c);
  const Rect& px = view.pixelRect;
  if (sc.x + radius < px.x || sc.x - radius > px.Right() || sc.y + radius < px.y ||
      sc.y - radius > px.Bottom())
    return;

  const detail::PrimitiveMesh& mesh = MeshOf(shape);
  std::size_t n = mesh.positions.size();
  bool capsule = shape == PrimitiveShape::Capsule;
  float capR = 0.5f * size.x;
  // Half the length of the straight part: size 1 by 2 gives capR 0.5 and capH 0.5. A size.y below
  // size.x clamps to 0.
  float capH = std::fmax(0.0f, 0.5f * size.y - capR);

  // Normals go through the inverse of the shape's stretch (a flat quad may
  // have no depth: treat a zero size as 1 there).
  auto safeInv = [](float v) { return v != 0 ? 1.0f / v : 1.0f; };
  Vec3 inv{safeInv(size.x), safeInv(size.y), safeInv(size.z)};

  s.screen.resize(n);
  s.verts.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    Vec3 p = mesh.positions[i];
    // The caps scale by size.x in y as well, so lengthening the capsule shifts them apart without
    // stretching them.
    Vec3 local = capsule ? Vec3{p.x * size.x, p.y * size.x + mesh.half[i] * capH, p.z * size.z}
                         : Vec3::Scale(p, size);
    Vec3 v = q * Vec3::Scale(scale, local + center) + t;
    Vec2 sp = view.ViewToScreen(v);
    s.screen[i] = sp;
    Color lit = base;
    if (shaded) {
      Vec3 nl = mesh.normals[i];
      if (!capsule) nl = Vec3{nl.x * inv.x, nl.y * inv.y, nl.z * inv.z};
      // Normals divide by the node's scale where positions multiply, which keeps them at right
      // angles to a stretched surface.
      Vec3 nv = (q * Vec3{nl.x / scale.x, nl.y / scale.y, nl.z / scale.z}).Normalized();
      lit = detail::Shade(base, nv);
    }
    s.verts[i] = {sp, lit, {0, 0}};
  }

  // Front faces only: for a convex shape they never overlap, so no sorting.
  bool mirrored = (scale.x * scale.y * scale.z) < 0;
  s.indices.clear();
  for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
    int a = mesh.indices[k], b = mesh.indices[k + 1], d = mesh.indices[k + 2];
    Vec2 e1 = s.screen[b] - s.screen[a], e2 = s.screen[d] - s.screen[a];
    // Twice the signed screen area; its sign tells which way the triangle faces. A mirroring scale
    // such as (-1, 1, 1) reverses the winding, so the sign is flipped back.
    float area = e1.x * e2.y - e1.y * e2.x;
    if (mirrored) area = -area;
    if (!(area > 1e-6f) && !(mesh.doubleSided && area < -1e-6f)) continue;
    s.indices.push_back(a);
    s.indices.push_back(b);
    s.indices.push_back(d);
  }
  if (s.indices.empty()) return;

  if (outlineWidth > 0) {
    Color oc = outlineColor;
    if (oc.a <= 0) {
      Material* m = SharedMaterial();
      oc = (m && m->OutlineColor().a > 0) ? m->OutlineColor() : detail::OutlineShade(base);
    }
    detail::ConvexHull(s.screen, s.hull);  // reorders s.screen: verts are already built
    detail::GrowConvex(s.hull, outlineWidth, s.outline);
    // Filled before the faces, which then cover all but the rim.
    device.FillPolygon(s.outline.data(), int(s.outline.size()), oc);
  }
  device.FillGeometry(s.verts.data(), int(n), s.indices.data(), int(s.indices.size()));
}

}  // namespace engine
