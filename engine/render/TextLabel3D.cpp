/*
 * Draw turns the fields and the node's scale into a TextStyle in pixels and hands it to the device
 * with the node's projected position.
 */
#include "engine/render/TextLabel3D.h"

#include <cmath>

#include "engine/scene/EnumNames.h"
#include "engine/scene/SceneNode.h"

namespace engine {

BX_ENUM_NAMES(TextAlign, {"Left", TextAlign::Left}, {"Center", TextAlign::Center},
              {"Right", TextAlign::Right});
BX_ENUM_NAMES(TextVAlign, {"Top", TextVAlign::Top}, {"Middle", TextVAlign::Middle},
              {"Bottom", TextVAlign::Bottom});

BX_REGISTER(TextLabel3D, Renderer, BX_FIELD(text), BX_FIELD(color), BX_FIELD(fontSize),
            BX_FIELD(alignment), BX_FIELD(verticalAlignment), BX_FIELD(outlineWidth),
            BX_FIELD(outlineColor), BX_FIELD(bold));

void TextLabel3D::Draw(const CameraView& view, RenderDevice& device, RenderScratch&) {
  if (text.empty() || color.a <= 0.002f) return;
  Vec3 scale = Node()->LossyScale();
  float px = fontSize * std::fabs(scale.y) * view.pixelsPerUnit;
  // NaN gets past the first comparison, so the finite test has to follow it.
  if (px < 1 || !std::isfinite(px)) return;
  Vec3 s = view.WorldToScreen(Node()->Position());
  TextStyle style;
  style.size = px;
  style.color = color;
  style.align = alignment;
  style.valign = verticalAlignment;
  style.outlineWidth = outlineWidth;
  // The outline fades with the text: 0.5 on both gives 0.25.
  style.outlineColor = outlineColor.WithAlpha(outlineColor.a * color.a);
  style.bold = bold;
  // The pixel size already holds scale.y, so the stretch is the ratio: scale (3, 2) gives 1.5.
  style.stretchX = scale.y != 0 ? std::fabs(scale.x / scale.y) : 1.0f;
  device.DrawText(text, {s.x, s.y}, style);
}

}  // namespace engine
