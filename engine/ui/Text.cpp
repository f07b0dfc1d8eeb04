/*
 * Draws a label by turning its rectangle into an upright pixel box, choosing a font size and
 * handing text, box and style to the render device. With bestFit set, Draw asks FitSize for the
 * size; FitSize keeps its last inputs and answer in the m_fit fields, so an unchanged label is not
 * measured again. Sizes stay in UI units until they are multiplied by pixels per unit.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/content/EnumNames.h"
#include "engine/ui/Canvas.h"

namespace engine {

BX_REGISTER(Text, Graphic, BX_FIELD(text), BX_FIELD(fontSize), BX_FIELD(alignment),
            BX_FIELD(outlineColor), BX_FIELD(outlineWidth), BX_FIELD(bold), BX_FIELD(bestFit),
            BX_FIELD(minFontSize), BX_FIELD(maxFontSize));

BX_ENUM_NAMES(TextAnchor, {"UpperLeft", TextAnchor::UpperLeft},
              {"UpperCenter", TextAnchor::UpperCenter}, {"UpperRight", TextAnchor::UpperRight},
              {"MiddleLeft", TextAnchor::MiddleLeft}, {"MiddleCenter", TextAnchor::MiddleCenter},
              {"MiddleRight", TextAnchor::MiddleRight}, {"LowerLeft", TextAnchor::LowerLeft},
              {"LowerCenter", TextAnchor::LowerCenter}, {"LowerRight", TextAnchor::LowerRight});

float Text::FitSize(RenderDevice& device, float ppu, Vec2 box) {
  if (m_fitText == text && m_fitBold == bold && m_fitPixelsPerUnit == ppu &&
      m_fitMin == minFontSize && m_fitMax == maxFontSize && m_fitBox == box)
    return m_fitResult;
  m_fitText = text;
  m_fitBold = bold;
  m_fitPixelsPerUnit = ppu;
  m_fitMin = minFontSize;
  m_fitMax = maxFontSize;
  m_fitBox = box;
  // Whole UI-unit sizes, largest that fits, by halving the range.
  // Content sets the range: kept to sizes an int holds (NaN as the smallest).
  auto whole = [](float v) { return v >= 1 ? static_cast<int>(std::fmin(v, 4096.0f)) : 1; };
  // Fractions are cut off, so a minimum of 12.9 searches from 12. A maximum below the minimum is
  // raised to it, which leaves one size to try.
  int lo = whole(minFontSize);
  int hi = std::max(lo, whole(maxFontSize));
  auto fits = [&](int size) {
    Vec2 m = device.MeasureText(text, size * ppu, bold);
    return m.x <= box.x + 0.5f && m.y <= box.y + 0.5f;
  };
  if (!fits(lo)) {
    m_fitResult = static_cast<float>(lo);
    return m_fitResult;
  }
  while (lo < hi) {
    // Rounds up so that each pass shrinks the range: with lo 44 and hi 45, mid is 45, while
    // rounding down would give 44 and loop forever once 44 fits.
    int mid = (lo + hi + 1) / 2;
    if (fits(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  m_fitResult = static_cast<float>(lo);
  return m_fitResult;
}

void Text::Draw(const UiElement& e, RenderDevice& device, UiDrawScratch& /*scratch*/) {
  Color c = DrawColor(e.alpha);
  // Axis-aligned box around the (maybe turned) rectangle, in pixels.
  const Rect& r = e.local;
  Vec2 p[4] = {e.toScreen.Apply({r.x, r.y}), e.toScreen.Apply({r.x, r.y + r.h}),
               e.toScreen.Apply({r.x + r.w, r.y + r.h}), e.toScreen.Apply({r.x + r.w, r.y})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  Rect box{x0, y0, x1 - x0, y1 - y0};
  // Square root of the area scale: 2 by 8 gives 4. A mirroring transform has a negative
  // determinant, hence fabs.
  float ppu = std::sqrt(std::fabs(e.toScreen.Determinant()));
  m_drawnSize = bestFit ? FitSize(device, ppu, {box.w, box.h}) : fontSize;
  // m_drawnSize is already updated here, even when nothing gets drawn.
  if (text.empty() || c.a <= 0 || ppu <= 0) return;
  TextStyle style;
  style.size = m_drawnSize * ppu;
  style.color = c;
  // Anchors are numbered row by row, three to a row: MiddleRight is 5, so 5 % 3 gives column 2 and
  // 5 / 3 gives row 1.
  int a = static_cast<int>(alignment);
  style.align = static_cast<TextAlign>(a % 3);
  style.valign = static_cast<TextVAlign>(a / 3);
  style.outlineWidth = outlineWidth * ppu;
  style.outlineColor = outlineColor.WithAlpha(outlineColor.a * c.a);
  style.bold = bold;
  m_drawnRect = device.DrawTextInRect(text, box, style);
  m_drawn = m_drawnRect.w > 0 && m_drawnRect.h > 0;
}

}  // namespace engine
