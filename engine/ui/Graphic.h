#pragma once
// Base of everything a canvas draws: a colour, and whether it catches the
// pointer. Buttons tint it without touching `color`, which content and
// tweens own.
#include "engine/scene/Behaviour.h"

namespace engine {

class RenderDevice;
struct UiElement;
struct UiDrawScratch;

class Graphic : public Behaviour {
  BX_BEHAVIOUR(Graphic)
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  // Multiplies `color` when drawn (pressed and disabled button looks).
  Color Tint() const { return m_tint; }
  void SetTint(Color c) { m_tint = c; }
  Color DrawColor(float groupAlpha) const {
    return {color.r * m_tint.r, color.g * m_tint.g, color.b * m_tint.b,
            color.a * m_tint.a * groupAlpha};
  }
  void SetAlpha(float a) { color.a = a; }
  float Alpha() const { return color.a; }

  virtual void Draw(const UiElement& element, RenderDevice& device, UiDrawScratch& scratch) = 0;

 private:
  Color m_tint = Color::White();
};

}  // namespace engine
