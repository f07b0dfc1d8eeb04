// Text drawing on the device's string cache.
#include <algorithm>
#include <cmath>

#include "engine/render/RenderDevice.h"
#include "engine/render/detail/DeviceImpl.h"

namespace engine {

namespace {

// Sizes above 20 px snap to steps of about 4 %, above 48 px of about 9 %,
// and the string is drawn scaled by what is left: a label whose size is
// tweened, or seen by a zooming camera, then reuses a few cached renderings
// instead of making one every frame (and the cache stays small).
int PixelSize(float size) {
  if (!(size >= 1)) return 0;
  size = std::fmin(size, 1024.0f);
  if (size <= 20) return int(std::lround(size));
  const float steps = size <= 48 ? 16.0f : 8.0f;
  return int(std::lround(std::exp2(std::round(std::log2(size) * steps) / steps)));
}

// Bytes of the operator a power label may start with ("x2", "+5", "-7", "\u00f7" 3).
std::size_t Lead(std::string_view s) {
  if (s.size() >= 2 && s[0] == '\xC3' && s[1] == '\xB7') return 2;
  if (!s.empty() && (s[0] == 'x' || s[0] == '+' || s[0] == '-')) return 1;
  return 0;
}

// Numbers (power labels change every duel), with their operator, are laid
// out from one cached entry per glyph instead of one per string: the cache
// then holds a dozen glyphs a size however many values the levels show.
bool IsNumber(std::string_view s) {
  std::string_view digits = s.substr(Lead(s));
  if (digits.empty() || digits.size() > 24) return false;
  for (char ch : digits)
    if (ch < '0' || ch > '9') return false;
  return true;
}

// Each glyph of a number: its operator, then each digit.
template <class F>
bool ForEachGlyph(std::string_view s, F f) {
  const std::size_t lead = Lead(s);
  if (lead > 0 && !f(s.substr(0, lead))) return false;
  for (std::size_t i = lead; i < s.size(); ++i)
    if (!f(s.substr(i, 1))) return false;
  return true;
}

// Into the offscreen surface from the entry's mask when there is one, else
// through SDL. Coordinates are pixels of `px` when drawing directly, else
// drawing coordinates.
void Blit(detail::DeviceImpl& impl, const detail::PixelTarget* px,
          const detail::TextCache::Entry& e, bool outline, Color color, float x, float y, float w,
          float h) {
  SDL_Color c = detail::ToSdl(color);
  if (c.a == 0) return;
  const auto& mask = outline ? e.outlineMask : e.fillMask;
  if (px && !mask.empty()) {
    detail::BlendMask(*px, {mask.data(), outline ? e.outlineW : e.fillW,
                            outline ? e.outlineH : e.fillH},
                      {x, y, w, h}, c);
    return;
  }
  SDL_Texture* tex = impl.text.TextureOf(e, outline);
  if (!tex) return;
  if (px) {  // no mask: back to drawing coordinates for SDL
    x = (x - px->offsetX) / px->scale;
    y = (y - px->offsetY) / px->scale;
    w /= px->scale;
    h /= px->scale;
  }
  SDL_Renderer* r = impl.renderer;
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_FRect d{x, y, w, h};
  SDL_RenderCopyF(r, tex, nullptr, &d);
}

// The whole width of a number laid out from its digits, outline included, and
// the entries' height; false when a digit cannot be drawn.
bool NumberSize(detail::TextCache& cache, std::string_view digits, int size, int outline, bool bold,
                int& width, int& height) {
  float pen = 0;
  int lastFill = 0;
  height = 0;
  const bool all = ForEachGlyph(digits, [&](std::string_view glyph) {
    const auto* e = cache.Get(glyph, size, outline, bold);
    if (!e) return false;
    lastFill = int(std::lround(pen)) + e->fillW;
    pen += e->advance;
    height = std::max(height, e->height);
    return true;
  });
  if (!all) return false;
  width = std::max(int(std::lround(pen)), lastFill) + 2 * (outline > 0 ? outline : 0);
  return true;
}

}  // namespace

Rect RenderDevice::DrawText(std::string_view utf8, Vec2 pos, const TextStyle& style) {
  // Straight into the surface the text is laid out in its pixels, rendered at
  // the size it shows at (sharper and cheaper than scaling a logical one).
  const bool direct = m_impl->Direct();
  detail::PixelTarget target;
  if (direct) {
    target = m_impl->Pixels();
    pos = {pos.x * target.scale + target.offsetX, pos.y * target.scale + target.offsetY};
  }
  const detail::PixelTarget* px = direct ? &target : nullptr;
  const float scale = direct ? target.scale : 1.0f;
  const float size = style.size * scale;
  int outline =
      style.outlineWidth > 0 ? std::max(1, int(std::lround(style.outlineWidth * scale))) : 0;
  int pixels = PixelSize(size);
  if (pixels <= 0) return {};
  auto& cache = m_impl->text;
  const bool number = IsNumber(utf8);
  int width = 0, height = 0;
  const detail::TextCache::Entry* whole = nullptr;
  if (number) {
    if (!NumberSize(cache, utf8, pixels, outline, style.bold, width, height)) return {};
  } else {
    whole = cache.Get(utf8, pixels, outline, style.bold);
    if (!whole) return {};
    width = whole->width;
    height = whole->height;
  }
  float stretch = style.stretchX > 0 && std::isfinite(style.stretchX) ? style.stretchX : 1.0f;
  float k = size / float(pixels);
  // Whole-pixel sizes and corners keep glyphs crisp.
  float w = std::max(1.0f, std::round(float(width) * k * stretch));
  float h = std::max(1.0f, std::round(float(height) * k));
  float sx = w / float(width), sy = h / float(height);
  float x = pos.x - (style.align == TextAlign::Center  ? w * 0.5f
                     : style.align == TextAlign::Right ? w
                                                       : 0.0f);
  float y = pos.y - (style.valign == TextVAlign::Middle   ? h * 0.5f
                     : style.valign == TextVAlign::Bottom ? h
                                                          : 0.0f);
  x = std::round(x);
  y = std::round(y);
  // What is covered, in drawing coordinates.
  const Rect covered = direct ? Rect{(x - target.offsetX) / scale, (y - target.offsetY) / scale,
                                     w / scale, h / scale}
                              : Rect{x, y, w, h};
  auto drawEntry = [&](const detail::TextCache::Entry& e, float ex, bool outlinePass) {
    if (outlinePass) {
      if (e.outline > 0)
        Blit(*m_impl, px, e, true, style.outlineColor, ex, y, float(e.outlineW) * sx,
             float(e.outlineH) * sy);
      return;
    }
    Blit(*m_impl, px, e, false, style.color,
         ex + float(e.outline) * sx, y + float(e.outline) * sy, float(e.fillW) * sx,
         float(e.fillH) * sy);
  };
  if (whole) {
    drawEntry(*whole, x, true);
    drawEntry(*whole, x, false);
    return covered;
  }
  // Every outline first, then every fill, as one string draws. Each entry is
  // looked up again where it is drawn: a later lookup may evict an earlier one.
  for (bool outlinePass : {true, false}) {
    float pen = 0;
    const bool all = ForEachGlyph(utf8, [&](std::string_view glyph) {
      const auto* e = cache.Get(glyph, pixels, outline, style.bold);
      if (!e) return false;
      drawEntry(*e, x + std::round(pen) * sx, outlinePass);  // glyphs on whole pixels
      pen += e->advance;
      return true;
    });
    if (!all) return covered;
  }
  return covered;
}

Rect RenderDevice::DrawText(std::string_view utf8, Vec2 pos, float pixelSize, Color color,
                            TextAlign align, TextVAlign valign) {
  TextStyle s;
  s.size = pixelSize;
  s.color = color;
  s.align = align;
  s.valign = valign;
  return DrawText(utf8, pos, s);
}

Rect RenderDevice::DrawTextInRect(std::string_view utf8, Rect rect, const TextStyle& style) {
  Vec2 p{style.align == TextAlign::Center  ? rect.x + rect.w * 0.5f
         : style.align == TextAlign::Right ? rect.x + rect.w
                                           : rect.x,
         style.valign == TextVAlign::Middle   ? rect.y + rect.h * 0.5f
         : style.valign == TextVAlign::Bottom ? rect.y + rect.h
                                              : rect.y};
  return DrawText(utf8, p, style);
}

std::size_t RenderDevice::CachedTextCount() const { return m_impl->text.Count(); }
std::size_t RenderDevice::CachedTextBytes() const { return m_impl->text.Bytes(); }
std::size_t RenderDevice::TextCacheBudget() { return detail::TextCache::kByteBudget; }

Vec2 RenderDevice::MeasureText(std::string_view utf8, float pixelSize, bool bold) {
  int size = PixelSize(pixelSize);
  if (size == 0) return {0, 0};
  float k = pixelSize / float(size);
  int width = 0, height = 0;
  if (IsNumber(utf8) && NumberSize(m_impl->text, utf8, size, 0, bold, width, height))
    return {std::round(float(width) * k), std::round(float(height) * k)};
  if (const auto* e = m_impl->text.Get(utf8, size, 0, bold))
    return {std::round(float(e->width) * k), std::round(float(e->height) * k)};
  return m_impl->text.Measure(utf8, size, bold) * k;
}

}  // namespace engine
