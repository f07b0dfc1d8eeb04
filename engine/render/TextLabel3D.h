#pragma once
// Text placed in the world (the power numbers over the souls): drawn facing
// the camera at its node's position, `fontSize` world units tall, scaled by
// the node's scale (x stretches it). Bold unless content says otherwise.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"

namespace engine {

class TextLabel3D : public Renderer {
  BX_BEHAVIOUR(TextLabel3D)
 public:
  std::string text;
  Color color = Color::White();
  float fontSize = 0.5f;  // world units
  TextAlign alignment = TextAlign::Center;
  TextVAlign verticalAlignment = TextVAlign::Middle;
  float outlineWidth = 0;  // pixels
  Color outlineColor = Color::Black();
  bool bold = true;  // world text is the power numbers, bold like every number

  void SetText(std::string_view t) {
    if (t != text) text.assign(t);
  }
  Color GetColor() const { return color; }
  void SetColor(Color c) { color = c; }
  float Alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }

  void Draw(const CameraView& view, RenderDevice& device, RenderScratch& scratch) override;
};

}  // namespace engine
