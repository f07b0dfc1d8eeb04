// Text drawing on the device's string cache.
#include <algorithm>
#include <cmath>

#include "engine/render/RenderDevice.h"
#include "engine/render/detail/DeviceImpl.h"

namespace engine {

namespace {

// Sizes above 20 px snap to steps of about 4 %, and the string is drawn
// scaled by what is left: a label whose size is tweened then reuses a few
// cached renderings instead of making one every frame.
int PixelSize(float size) {
  // Written as a negation so that NaN also yields 0, along with sizes below 1.
  if (!(size >= 1)) return 0;
  size = std::fmin(size, 1024.0f);
  if (size <= 20) return int(std::lround(size));
  // Sixteen steps per doubling: 50 has a log2 of about 5.64, which snaps to 5.625 and gives 49.
  // Callers scale by the remaining 50/49.
  return int(std::lround(std::exp2(std::round(std::log2(size) * 16) / 16)));
}

// Into the offscreen surface from the entry's mask when there is one, else
// through SDL.
void Blit(detail::DeviceImpl& impl, SDL_Texture* tex, const std::vector<std::uint8_t>& mask,
          int maskW, int maskH, Color color, float x, float y, float w, float h) {
  SDL_Color c = detail::ToSdl(color);
  if (c.a == 0) return;
  // The mask path blends straight into the pixels and leaves the SDL texture untouched.
  if (impl.Direct() && !mask.empty()) {
    detail::BlendMask(impl.Pixels(), {mask.data(), maskW, maskH}, {x, y, w, h}, c);
    return;
  }
  SDL_Renderer* r = impl.renderer;
  // The texture is cached and shared by draws in different colours, so both modulations must be
  // set each time or the previous draw's would remain.
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_FRect d{x, y, w, h};
  SDL_RenderCopyF(r, tex, nullptr, &d);
}

}  // namespace

void RenderDevice::DrawText(std::string_view utf8, Vec2 pos, const TextStyle& style) {
  // Any positive width gets at least one pixel, so 0.3 still draws an outline.
  int outline = style.outlineWidth > 0 ? std::max(1, int(std::lround(style.outlineWidth))) : 0;
  int px = PixelSize(style.size);
  // Get has to return null when px is 0, since px is a divisor below.
  const auto* e = m_impl->text.Get(utf8, px, outline);
  if (!e) return;
  float stretch = style.stretchX > 0 && std::isfinite(style.stretchX) ? style.stretchX : 1.0f;
  float k = style.size / float(px);
  // Whole-pixel sizes and corners keep glyphs crisp.
  float w = std::max(1.0f, std::round(float(e->width) * k * stretch));
  float h = std::max(1.0f, std::round(float(e->height) * k));
  // Scales are taken again from the rounded size, so that outline and fill stretch alike and stay
  // aligned.
  float sx = w / float(e->width), sy = h / float(e->height);
  float x = pos.x - (style.align == TextAlign::Center  ? w * 0.5f
                     : style.align == TextAlign::Right ? w
                                                       : 0.0f);
  float y = pos.y - (style.valign == TextVAlign::Middle   ? h * 0.5f
                     : style.valign == TextVAlign::Bottom ? h
                                                          : 0.0f);
  // Rounding comes after alignment, because centring an odd width lands on a half pixel: width 103
  // centred on 200 starts at 148.5 and moves to 149.
  x = std::round(x);
  y = std::round(y);
  if (e->outlineTex)
    Blit(*m_impl, e->outlineTex, e->outlineMask, e->outlineW, e->outlineH, style.outlineColor, x, y,
         float(e->outlineW) * sx, float(e->outlineH) * sy);
  // Drawn after the outline so it lies on top, and shifted in by the scaled outline thickness.
  Blit(*m_impl, e->fill, e->fillMask, e->fillW, e->fillH, style.color, x + float(e->outline) * sx,
       y + float(e->outline) * sy, float(e->fillW) * sx, float(e->fillH) * sy);
}

void RenderDevice::DrawText(std::string_view utf8, Vec2 pos, float pixelSize, Color color,
                            TextAlign align, TextVAlign valign) {
  TextStyle s;
  s.size = pixelSize;
  s.color = color;
  s.align = align;
  s.valign = valign;
  DrawText(utf8, pos, s);
}

void RenderDevice::DrawTextInRect(std::string_view utf8, Rect rect, const TextStyle& style) {
  // The alignment picks the rect's edge or middle here, and DrawText then places the matching side
  // of the text on it. Nothing wraps or clips, so text larger than the rect runs past it.
  Vec2 p{style.align == TextAlign::Center  ? rect.x + rect.w * 0.5f
         : style.align == TextAlign::Right ? rect.x + rect.w
                                           : rect.x,
         style.valign == TextVAlign::Middle   ? rect.y + rect.h * 0.5f
         : style.valign == TextVAlign::Bottom ? rect.y + rect.h
                                              : rect.y};
  DrawText(utf8, p, style);
}

std::size_t RenderDevice::CachedTextCount() const { return m_impl->text.Count(); }

Vec2 RenderDevice::MeasureText(std::string_view utf8, float pixelSize) {
  int size = PixelSize(pixelSize);
  if (size == 0) return {0, 0};
  float k = pixelSize / float(size);
  // Looks up the same entry as an unoutlined DrawText at this size, so measuring first prepares
  // the drawing. Outline and stretch are not included in the result.
  if (const auto* e = m_impl->text.Get(utf8, size, 0))
    return {std::round(float(e->width) * k), std::round(float(e->height) * k)};
  // Reached when Get has no entry to give; this size is scaled but not rounded.
  return m_impl->text.Measure(utf8, size) * k;
}

}  // namespace engine
