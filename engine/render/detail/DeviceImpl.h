#pragma once
// Private to engine/render: the SDL side of RenderDevice. Never include this
// from a public header.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/detail/Raster.h"

namespace engine::detail {

inline SDL_Color ToSdl(Color c) {
  auto b = [](float v) { return Uint8(v <= 0 ? 0 : v >= 1 ? 255 : int(v * 255.0f + 0.5f)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Rendered strings, white, tinted at draw time. Keyed by text, pixel size and
// outline width; the least recently used entries go when the cache holds more
// than its budget of bytes (textures and masks).
// For an offscreen device each entry keeps its coverage masks, drawn
// straight into the surface (SDL's software renderer makes a scratch surface
// for every scaled, tinted copy), and makes its textures only when a render
// target asks: a mask is a quarter of a texture, so the cache holds the
// glyphs of every size a zooming camera passes through without evicting.
class TextCache {
 public:
  struct Entry {
    std::string text;
    int size = 0, outline = 0;
    bool bold = false;
    SDL_Texture* fill = nullptr;
    SDL_Texture* outlineTex = nullptr;  // larger by the outline on each side
    int width = 0, height = 0;          // of the whole entry (outline included)
    int fillW = 0, fillH = 0, outlineW = 0, outlineH = 0;
    std::vector<std::uint8_t> fillMask, outlineMask;  // fillW x fillH, outlineW x outlineH
    float advance = 0;                                // pen step after the text, in pixels
    std::size_t bytes = 0;
    std::uint64_t lastUsed = 0;
  };

  TextCache() = default;
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;
  ~TextCache();

  void SetRenderer(SDL_Renderer* r) { m_renderer = r; }
  // Whether entries made from now on keep their masks.
  void SetKeepMasks(bool keep) { m_keepMasks = keep; }
  void SetFontPath(const std::string& path, bool bold = false);
  // nullptr when the text cannot be drawn (empty, no font).
  const Entry* Get(std::string_view text, int size, int outline, bool bold = false);
  // The entry's fill or outline texture, made from its mask on first use;
  // nullptr when it has none.
  SDL_Texture* TextureOf(const Entry& e, bool outline);
  Vec2 Measure(std::string_view text, int size, bool bold = false);
  // Counts a presented frame; now and then drops the entries no frame has
  // drawn for kIdleFrames, so a long session holds what it shows lately (the
  // level number of a level long gone does not wait for the budget).
  void NextFrame();
  static constexpr std::uint64_t kIdleFrames = 1200;  // 20 s at 60 frames a second
  std::size_t Count() const { return m_entries.size(); }
  std::size_t Bytes() const { return m_bytes; }
  static constexpr std::size_t kByteBudget = 16u << 20;
  void Flush();

 private:
  TTF_Font* Font(int size, int outline, bool bold);
  void CloseFonts();
  void Release(Entry& e);
  const char* Terminated(std::string_view text);

  void EvictFor(std::size_t bytes);

  SDL_Renderer* m_renderer = nullptr;
  // Regular [0] and bold [1]: each fails on its own, so a missing bold file
  // leaves the regular text drawn.
  std::string m_fontPath[2];
  bool m_fontFailed[2] = {false, false};
  bool m_ttfStarted = false;
  bool m_keepMasks = false;
  struct FontSlot {
    TTF_Font* font = nullptr;
    int size = 0, outline = 0;
  };
  FontSlot m_fillFont[2], m_outlineFont[2];
  std::unordered_multimap<std::uint64_t, Entry> m_entries;
  std::string m_scratch;
  std::uint64_t m_frame = 0;
  std::size_t m_bytes = 0;
};

struct DeviceImpl {
  SDL_Window* window = nullptr;    // not owned
  SDL_Surface* surface = nullptr;  // owned; offscreen only
  SDL_Renderer* renderer = nullptr;
  // SDL's software triangles cost several nanoseconds a pixel, its rectangle
  // fills a fraction of that: on a software renderer flat-coloured shapes go
  // out as horizontal spans instead.
  bool software = false;
  int logicalW = 0, logicalH = 0;
  SDL_Color letterbox{0, 0, 0, 255};  // the bars around a logical size
  bool targetBound = false;           // drawing into a render target
  bool clipOn = false;
  SDL_Rect clip{0, 0, 0, 0};
  std::vector<std::unique_ptr<Texture>> textures;
  TextCache text;
  // The last dithered gradient drawn through SDL (a window or a render target), one tile
  // wide, made again only when its colours or height change.
  SDL_Texture* gradient = nullptr;
  SDL_Color gradientTop{0, 0, 0, 0}, gradientBottom{0, 0, 0, 0};
  int gradientHeight = 0;
  // Reused buffers so steady drawing allocates nothing.
  std::vector<SDL_Vertex> verts;
  std::vector<int> indices;
  std::vector<SDL_Vertex> clipped;
  std::vector<int> clippedIdx;
  std::vector<Vec2> points;
  std::vector<SDL_FRect> rects;
  std::vector<SDL_FPoint> spanPoints;
  SDL_Color rectColor{0, 0, 0, 0};

  ~DeviceImpl();
  // Drawing straight into the offscreen surface (see Raster.h), through the
  // logical size's scale and letterbox when one is set. A render target's
  // pixels are out of reach (SDL locks only streaming textures): SDL draws those.
  bool Direct() const { return surface && !targetBound; }
  // The surface's pixels after SDL has drawn what it has queued, clipped to
  // the view and the clip rect, with the mapping from drawing coordinates.
  PixelTarget Pixels();
  // Sends triangles to SDL, clipping any that reach far outside the target
  // (SDL 2.26's software rasteriser overflows on huge coordinates).
  void Submit(const SDL_Vertex* v, int nv, const int* idx, int nidx, SDL_Texture* tex, int targetW,
              int targetH);
  // A polygon as a fan from its first point; convex ones may go out as spans.
  void FanPoints(const Vec2* pts, int n, Color color, int targetW, int targetH, bool convex = true);

 private:
  void AppendClipped(const SDL_Vertex* const tri[3], int targetW, int targetH);
  // A textured triangle, split into quarters while it is large (`depth` more times at most).
  void AppendTextured(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int targetW,
                      int targetH, int depth);
  void FlushGeometry(SDL_Texture* tex);
  // Rows of a convex polygon appended to `rects`.
  void SpanConvex(const SDL_FPoint* pts, int n, int targetW, int targetH);
  void FlushRects();
};

}  // namespace engine::detail
