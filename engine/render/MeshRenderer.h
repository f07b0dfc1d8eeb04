#pragma once
// Draws a primitive shape on its node: box, sphere, capsule, cylinder or quad,
// sized by `size` around `center` (local units, before the node's scale).
// Faces are lit by one fixed light from the upper left of the view and the
// silhouette gets an outline, so a straight-on orthographic view still reads
// as solid objects.
//
// Sizes: box and quad are size.x by size.y (by size.z); sphere and cylinder
// fit the box of `size`; a capsule is size.y tall with a radius of size.x / 2,
// its length along local y.
#include <cstdint>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class PrimitiveShape : std::uint8_t {
  Box = 0,
  Sphere = 1,
  Capsule = 2,
  Cylinder = 3,
  Quad = 4
};

class MeshRenderer : public Renderer {
  BX_BEHAVIOUR(MeshRenderer)
 public:
  PrimitiveShape shape = PrimitiveShape::Box;
  Vec3 size{1, 1, 1};
  Vec3 center;
  // A shared material by name (MaterialLibrary); empty draws with `color`
  // alone. With a material, `color` tints it (white leaves it as it is).
  std::string material;
  Color color = Color::White();
  float outlineWidth = 2;               // pixels; 0 for none
  Color outlineColor = Color::Clear();  // alpha 0: a dark shade of the colour
  bool shaded = true;

  // The shared material, nullptr when none is named. Changing its colour
  // recolours every renderer naming it.
  Material* SharedMaterial();
  void SetMaterial(std::string_view name) { material.assign(name); }
  // Colour the faces are drawn with before lighting.
  Color BaseColor();

  Vec3 SortPoint() const override;
  void Draw(const CameraView& view, RenderDevice& device, RenderScratch& scratch) override;

 private:
  Material* m_material = nullptr;
  std::string m_resolvedName;
  std::uint64_t m_resolvedGeneration = 0;
};

}  // namespace engine
