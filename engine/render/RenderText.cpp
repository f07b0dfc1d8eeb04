// Text drawing on the device's string cache.
#include <algorithm>
#include <cmath>

#include "engine/render/RenderDevice.h"
#include "engine/render/detail/DeviceImpl.h"

namespace engine {

namespace {

int PixelSize(float size) { return size < 1 ? 0 : int(std::lround(std::fmin(size, 1024.0f))); }

void Blit(SDL_Renderer* r, SDL_Texture* tex, Color color, float x, float y, float w, float h) {
  SDL_Color c = detail::ToSdl(color);
  if (c.a == 0) return;
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_FRect d{x, y, w, h};
  SDL_RenderCopyF(r, tex, nullptr, &d);
}

}  // namespace

void RenderDevice::DrawText(std::string_view utf8, Vec2 pos, const TextStyle& style) {
  int outline = style.outlineWidth > 0 ? std::max(1, int(std::lround(style.outlineWidth))) : 0;
  const auto* e = m_impl->text.Get(utf8, PixelSize(style.size), outline);
  if (!e) return;
  float sx = style.stretchX > 0 && std::isfinite(style.stretchX) ? style.stretchX : 1.0f;
  float w = float(e->width) * sx, h = float(e->height);
  float x = pos.x - (style.align == TextAlign::Center  ? w * 0.5f
                     : style.align == TextAlign::Right ? w
                                                       : 0.0f);
  float y = pos.y - (style.valign == TextVAlign::Middle   ? h * 0.5f
                     : style.valign == TextVAlign::Bottom ? h
                                                          : 0.0f);
  x = std::round(x);  // whole pixels keep glyphs crisp
  y = std::round(y);
  if (e->outlineTex) {
    int ow = 0, oh = 0;
    SDL_QueryTexture(e->outlineTex, nullptr, nullptr, &ow, &oh);
    Blit(m_impl->renderer, e->outlineTex, style.outlineColor, x, y, float(ow) * sx, float(oh));
  }
  int fw = 0, fh = 0;
  SDL_QueryTexture(e->fill, nullptr, nullptr, &fw, &fh);
  Blit(m_impl->renderer, e->fill, style.color, x + float(e->outline) * sx, y + float(e->outline),
       float(fw) * sx, float(fh));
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
  Vec2 p{style.align == TextAlign::Center  ? rect.x + rect.w * 0.5f
         : style.align == TextAlign::Right ? rect.x + rect.w
                                           : rect.x,
         style.valign == TextVAlign::Middle   ? rect.y + rect.h * 0.5f
         : style.valign == TextVAlign::Bottom ? rect.y + rect.h
                                              : rect.y};
  DrawText(utf8, p, style);
}

Vec2 RenderDevice::MeasureText(std::string_view utf8, float pixelSize) {
  int size = PixelSize(pixelSize);
  if (const auto* e = m_impl->text.Get(utf8, size, 0)) return {float(e->width), float(e->height)};
  return m_impl->text.Measure(utf8, size);
}

}  // namespace engine
