#pragma once
// A text label in its rectangle. fontSize is in UI units; with bestFit the
// size shrinks (down to minFontSize) until the text fits the rectangle, and
// grows no further than maxFontSize. Labels do not catch the pointer unless
// raycastTarget is set. Turning a label's node turns its box, not its glyphs.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/RenderDevice.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor : std::uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Graphic {
  BX_BEHAVIOUR(Text)
 public:
  Text() { raycastTarget = false; }

  std::string text;
  float fontSize = 40;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  Color outlineColor = Color::Black();
  float outlineWidth = 0;  // UI units; 0 draws none
  bool bold = false;       // titles and numbers
  bool bestFit = false;
  float minFontSize = 10;
  float maxFontSize = 80;

  void SetText(std::string_view t) {
    if (text != t) text.assign(t.data(), t.size());
  }

  // The size in UI units it was last drawn at (fontSize without bestFit).
  float DrawnFontSize() const { return m_drawnSize; }
  // The screen rectangle its glyphs covered when last drawn, outline included; nullptr when
  // it drew nothing since ForgetDrawn (layout checks call that before a frame).
  const Rect* DrawnRect() const { return m_drawn ? &m_drawnRect : nullptr; }
  void ForgetDrawn() { m_drawn = false; }

  void Draw(const UiElement& element, RenderDevice& device, UiDrawScratch& scratch) override;

 private:
  float FitSize(RenderDevice& device, float pixelsPerUnit, Vec2 boxPixels);

  float m_drawnSize = 0;
  Rect m_drawnRect;
  bool m_drawn = false;
  // Best fit is measured again only when one of these changes.
  std::string m_fitText;
  bool m_fitBold = false;
  float m_fitPixelsPerUnit = 0, m_fitMin = 0, m_fitMax = 0, m_fitResult = 0;
  Vec2 m_fitBox;
};

}  // namespace engine
