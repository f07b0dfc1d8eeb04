#pragma once
// The 2-D drawing surface every renderer and the UI draw through. One
// implementation on SDL2's renderer serves both a window and an offscreen
// software surface, so headless runs can still take screenshots.
//
// Coordinates are pixels of the current target, origin top-left, y down (the
// same space as engine/input/Pointer.h when drawing to the screen).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Math.h"

namespace engine {

namespace detail {
struct DeviceImpl;
}

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
  constexpr float Right() const { return x + w; }
  constexpr float Bottom() const { return y + h; }
  constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  constexpr bool Contains(Vec2 p) const {
    return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h;
  }
  constexpr bool operator==(const Rect&) const = default;
};

struct Vertex2D {
  Vec2 pos;
  Color color;
  Vec2 uv;  // 0..1 across the texture; ignored without one
};

// A texture owned by the device that made it. Free it with DestroyTexture or
// leave it to the device's destructor.
class Texture {
 public:
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool IsRenderTarget() const { return m_target; }

 private:
  friend class RenderDevice;
  Texture() = default;
  void* m_native = nullptr;  // the backend's texture
  int m_width = 0, m_height = 0;
  bool m_target = false;
};

enum class TextAlign : std::uint8_t { Left, Center, Right };
enum class TextVAlign : std::uint8_t { Top, Middle, Bottom };

struct TextStyle {
  float size = 32;  // pixel height of the font
  Color color = Color::White();
  TextAlign align = TextAlign::Left;
  TextVAlign valign = TextVAlign::Top;
  float outlineWidth = 0;  // pixels; 0 draws no outline
  Color outlineColor = Color::Black();
  float stretchX = 1;  // horizontal scale of the drawn text
  bool bold = false;   // the bold face (titles and numbers)
};

class RenderDevice {
 public:
  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  // A software surface of the given size; works with SDL_VIDEODRIVER=dummy.
  // Returns nullptr (with a logged error) when SDL cannot make it.
  static std::unique_ptr<RenderDevice> CreateOffscreen(int width, int height);
  // A renderer on an SDL_Window* made by the backend.
  static std::unique_ptr<RenderDevice> CreateForWindow(void* sdlWindow, bool vsync = true);

  // Size of the current target in drawing pixels: the logical size when one is
  // set on the screen, else the output size (HiDPI pixels), or the render
  // target's size while one is bound.
  int Width() const;
  int Height() const;
  Vec2 Size() const { return {float(Width()), float(Height())}; }
  // Letterboxes drawing into a fixed logical size (the window backend's
  // portrait reference); 0, 0 switches it off.
  void SetLogicalSize(int width, int height);
  // The colour of the bars around the letterboxed view; black unless set.
  // Clearing the screen clears the bars to it and the view to its own colour.
  void SetLetterboxColor(Color color);
  // The SDL_Renderer*, for the window backend's coordinate mapping only.
  void* NativeRenderer() const;

  // Fills the target (the letterboxed view on a screen with a logical size).
  void Clear(Color color);

  // Shapes. Polygons are convex, given in either winding.
  void FillPolygon(const Vec2* points, int count, Color color);
  void FillGeometry(const Vertex2D* verts, int nverts, const int* indices, int nindices,
                    Texture* texture = nullptr);
  void FillRect(Rect rect, Color color);
  void DrawRectOutline(Rect rect, float width, Color color);
  void DrawLine(Vec2 a, Vec2 b, float width, Color color);
  void FillCircle(Vec2 center, float radius, Color color);
  // A pie slice from startDeg sweeping sweepDeg (clockwise on screen, 0 is up);
  // used for radial fills.
  void FillArc(Vec2 center, float radius, float startDeg, float sweepDeg, Color color);
  void FillRing(Vec2 center, float innerRadius, float outerRadius, Color color);
  void FillRoundedRect(Rect rect, float radius, Color color);
  // A star with `points` tips, the first pointing up, turned by rotationDeg.
  void FillStar(Vec2 center, float outerRadius, float innerRadius, int points, Color color,
                float rotationDeg = 0);
  // An arrow inside rect pointing along directionDeg (0 right, 90 down).
  void FillArrow(Rect rect, float directionDeg, Color color);
  // An opaque vertical gradient from `top` to `bottom` over rect, ordered-dithered so a
  // slow gradient shows no steps of one colour level (a backdrop's sky).
  void FillGradientRect(Rect rect, Color top, Color bottom);
  static constexpr int kGradientTile = 64;  // pixels across one tile of the SDL path

  // Text on SDL_ttf. `pos` is the anchor the alignments refer to (Left/Top
  // puts the text's top-left corner there). Rendered strings are cached, so an
  // unchanged label costs no allocation per frame; colour is applied as a
  // modulation and does not make new cache entries. Each gives the rectangle the
  // text covers, outline included (empty when nothing was drawn).
  Rect DrawText(std::string_view utf8, Vec2 pos, const TextStyle& style);
  Rect DrawText(std::string_view utf8, Vec2 pos, float pixelSize, Color color,
                TextAlign align = TextAlign::Left, TextVAlign valign = TextVAlign::Top);
  // Aligns the text inside rect.
  Rect DrawTextInRect(std::string_view utf8, Rect rect, const TextStyle& style);
  Vec2 MeasureText(std::string_view utf8, float pixelSize, bool bold = false);
  // Rendered strings held in the cache (for tests and diagnostics).
  std::size_t CachedTextCount() const;
  // Bytes the cache holds (textures and masks); bounded by its budget.
  std::size_t CachedTextBytes() const;
  static std::size_t TextCacheBudget();
  // The font files, regular and bold; take effect for text drawn afterwards.
  // Default DejaVu Sans and DejaVu Sans Bold.
  void SetFontPath(const std::string& path);
  void SetBoldFontPath(const std::string& path);
  static const char* DefaultFontPath();
  static const char* DefaultBoldFontPath();

  // Textures.
  void DrawTexture(Texture* texture, Rect dst, Color tint = Color::White());
  void DrawTextureRegion(Texture* texture, Rect src, Rect dst, Color tint = Color::White());
  Texture* CreateRenderTarget(int width, int height);
  // Pixels are RGBA bytes, row by row.
  Texture* CreateTexture(int width, int height, const std::uint8_t* rgba);
  Texture* LoadImage(const std::string& path);  // PNG and friends; nullptr on failure
  void DestroyTexture(Texture* texture);
  // nullptr draws to the screen (or the offscreen surface) again.
  void SetTarget(Texture* target);
  Texture* Target() const { return m_target; }

  // Clipping in pixels of the current target. SetTarget clears it.
  void SetClipRect(Rect rect);
  void ClearClip();

  // The current target's pixels.
  bool SavePng(const std::string& path);
  Color ReadPixel(int x, int y);

  void Present();

 private:
  explicit RenderDevice(std::unique_ptr<detail::DeviceImpl> impl);
  Texture* Adopt(void* native, int width, int height, bool target);
  static void* NativeOf(const Texture* texture) { return texture ? texture->m_native : nullptr; }
  std::unique_ptr<detail::DeviceImpl> m_impl;
  Texture* m_target = nullptr;
};

}  // namespace engine
