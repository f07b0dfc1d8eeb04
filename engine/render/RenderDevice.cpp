/*
 * Draws geometry, textures and pixels through an SDL renderer that works on a window or on a
 * surface in memory. The two creation functions set up SDL inside a DeviceImpl and build a device
 * around it only once a renderer exists. That DeviceImpl owns the textures; callers get plain
 * pointers, good until DestroyTexture or the end of the device. The bound target, logical size and
 * clip are recorded here as well as set in SDL, and sizes, clears and screenshots depend on the
 * two agreeing. Present closes each frame.
 */
#include "engine/render/RenderDevice.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/detail/DeviceImpl.h"

namespace engine {

using detail::DeviceImpl;
using detail::ToSdl;

namespace detail {

// The order matters: textures go before the renderer that made them, and the renderer before the
// surface it draws into. The null checks let a DeviceImpl whose setup failed halfway clean up
// after itself. The window is not destroyed, as it belongs to the caller.
DeviceImpl::~DeviceImpl() {
  // RenderDevice's destructor has already freed `textures`.
  text.Flush();
  if (gradient) SDL_DestroyTexture(gradient);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (surface) SDL_FreeSurface(surface);
}

}  // namespace detail

RenderDevice::RenderDevice(std::unique_ptr<DeviceImpl> impl) : m_impl(std::move(impl)) {
  SDL_RendererInfo info;
  // If the query fails, `software` keeps its initial value.
  if (SDL_GetRendererInfo(m_impl->renderer, &info) == 0)
    m_impl->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // Blending is renderer state that later draws count on, so code that changes it has to put it
  // back, as Clear does.
  SDL_SetRenderDrawBlendMode(m_impl->renderer, SDL_BLENDMODE_BLEND);
  // Enough for a busy frame's batches from the start.
  m_impl->verts.reserve(4096);
  m_impl->indices.reserve(8192);
  m_impl->points.reserve(512);
  m_impl->spanPoints.reserve(512);
  m_impl->text.SetRenderer(m_impl->renderer);
  m_impl->text.SetKeepMasks(m_impl->surface != nullptr);
  // Starting fonts only; SetFontPath and SetBoldFontPath replace them.
  m_impl->text.SetFontPath(DefaultFontPath());
  m_impl->text.SetFontPath(DefaultBoldFontPath(), true);
}

RenderDevice::~RenderDevice() {
  if (!m_impl) return;
  // Runs while the renderer still exists, since m_impl is destroyed only after this body.
  for (auto& t : m_impl->textures) SDL_DestroyTexture(static_cast<SDL_Texture*>(t->m_native));
  m_impl->textures.clear();
}

std::unique_ptr<RenderDevice> RenderDevice::CreateOffscreen(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("Offscreen renderer: bad size " + std::to_string(width) + "x" +
               std::to_string(height));
    return nullptr;
  }
  auto impl = std::make_unique<DeviceImpl>();
  impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!impl->surface) {
    Log::Error(std::string("Offscreen renderer: no surface: ") + SDL_GetError());
    return nullptr;
  }
  impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
  if (!impl->renderer) {
    Log::Error(std::string("Offscreen renderer: ") + SDL_GetError());
    // Returning here destroys `impl`, which frees the surface made above.
    return nullptr;
  }
  return std::unique_ptr<RenderDevice>(new RenderDevice(std::move(impl)));
}

// The window is borrowed and must outlive the device.
std::unique_ptr<RenderDevice> RenderDevice::CreateForWindow(void* sdlWindow, bool vsync) {
  auto* window = static_cast<SDL_Window*>(sdlWindow);
  if (!window) {
    Log::Error("Window renderer: no window");
    return nullptr;
  }
  auto impl = std::make_unique<DeviceImpl>();
  impl->window = window;
  // Target textures are asked for because CreateRenderTarget needs them.
  Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  impl->renderer = SDL_CreateRenderer(window, -1, flags);
  // The fallback to software asks for no vsync, so a caller that wants paced frames can't rely on
  // Present to wait.
  if (!impl->renderer) impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl->renderer) {
    Log::Error(std::string("Window renderer: ") + SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<RenderDevice>(new RenderDevice(std::move(impl)));
}

// Takes ownership of the SDL texture. Each Texture is allocated on its own, so the returned
// pointer stays valid when the list grows or other entries are erased.
Texture* RenderDevice::Adopt(void* native, int width, int height, bool target) {
  auto t = std::unique_ptr<Texture>(new Texture());
  t->m_native = native;
  t->m_width = width;
  t->m_height = height;
  t->m_target = target;
  m_impl->textures.push_back(std::move(t));
  return m_impl->textures.back().get();
}

// A bound target comes first because the logical size doesn't apply to it. With a logical width of
// 320 on a 1280 pixel window this gives 320, and 64 while a 64 pixel wide target is bound. A
// failed query gives 0.
int RenderDevice::Width() const {
  if (m_target) return m_target->Width();
  if (m_impl->logicalW > 0) return m_impl->logicalW;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(m_impl->renderer, &w, &h);
  return w;
}

// Picks its source in the same order as Width, so the two describe the same surface.
int RenderDevice::Height() const {
  if (m_target) return m_target->Height();
  if (m_impl->logicalH > 0) return m_impl->logicalH;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(m_impl->renderer, &w, &h);
  return h;
}

void RenderDevice::SetLogicalSize(int width, int height) {
  // One bad dimension switches both off, so testing the width alone is enough elsewhere.
  if (width <= 0 || height <= 0) width = height = 0;
  m_impl->logicalW = width;
  m_impl->logicalH = height;
  if (!m_target) SDL_RenderSetLogicalSize(m_impl->renderer, width, height);
}

void* RenderDevice::NativeRenderer() const { return m_impl->renderer; }

void RenderDevice::Clear(Color color) {
  SDL_Color c = ToSdl(color);
  // On this path the pixels are written directly, without SDL's scaling, so the place of the
  // logical view has to be worked out in output pixels.
  if (m_impl->Direct()) {
    detail::PixelTarget px = m_impl->Pixels();
    if (m_impl->logicalW == 0) {
      detail::FillAll(px, c);
    } else {
      // The bars in their colour, the view in its own.
      detail::FillAll(px, m_impl->letterbox);
      detail::LogicalView lv = detail::FitLogical(px.width, px.height, m_impl->logicalW,
                                                  m_impl->logicalH);
      detail::SetRect(px, lv.view, c);
    }
    return;
  }
  const bool letterboxed = !m_target && m_impl->logicalW > 0;
  if (!letterboxed) {
    SDL_SetRenderDrawColor(m_impl->renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(m_impl->renderer);
    return;
  }
  // SDL clears the bars too: clear to their colour, then fill the view.
  const SDL_Color& bars = m_impl->letterbox;
  SDL_SetRenderDrawColor(m_impl->renderer, bars.r, bars.g, bars.b, bars.a);
  SDL_RenderClear(m_impl->renderer);
  // In logical units: SDL scales and centres this rectangle, which leaves the bars untouched.
  SDL_Rect view{0, 0, m_impl->logicalW, m_impl->logicalH};
  // Without blending the fill replaces the bar colour even where the clear colour is translucent.
  // The normal mode must come back afterwards, or later draws would ignore their alpha.
  SDL_SetRenderDrawBlendMode(m_impl->renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m_impl->renderer, c.r, c.g, c.b, c.a);
  SDL_RenderFillRect(m_impl->renderer, &view);
  SDL_SetRenderDrawBlendMode(m_impl->renderer, SDL_BLENDMODE_BLEND);
}

// Only stored; the bars take the colour at the next Clear.
void RenderDevice::SetLetterboxColor(Color color) { m_impl->letterbox = ToSdl(color); }

// Copies the vertices into SDL's layout in a buffer kept between calls, so the caller may reuse
// its own arrays once this returns.
void RenderDevice::FillGeometry(const Vertex2D* verts, int nverts, const int* indices, int nindices,
                                Texture* texture) {
  if (!verts || nverts < 3) return;
  auto& buf = m_impl->verts;
  // Grown in powers of two, so batches of slowly rising size settle quickly.
  if (buf.capacity() < std::size_t(nverts)) buf.reserve(std::bit_ceil(std::size_t(nverts)));
  // A batch of 5000 vertices reserved 8192 above, so a following one of 6000 allocates nothing.
  buf.resize(std::size_t(nverts));
  for (int i = 0; i < nverts; ++i) {
    buf[i].position = {verts[i].pos.x, verts[i].pos.y};
    buf[i].color = ToSdl(verts[i].color);
    buf[i].tex_coord = {verts[i].uv.x, verts[i].uv.y};
  }
  // Without an index list the count passed on is zero, whatever `nindices` says. The size is that
  // of the surface being drawn on, target or screen.
  m_impl->Submit(buf.data(), nverts, indices, indices ? nindices : 0,
                 static_cast<SDL_Texture*>(NativeOf(texture)), Width(), Height());
}

void RenderDevice::FillPolygon(const Vec2* points, int count, Color color) {
  if (!points || count < 3) return;
  m_impl->FanPoints(points, count, color, Width(), Height());
}

void RenderDevice::DrawTexture(Texture* texture, Rect dst, Color tint) {
  if (!texture) return;
  DrawTextureRegion(texture, Rect(0, 0, float(texture->Width()), float(texture->Height())), dst,
                    tint);
}

void RenderDevice::DrawTextureRegion(Texture* texture, Rect src, Rect dst, Color tint) {
  auto* tex = static_cast<SDL_Texture*>(NativeOf(texture));
  // A target can't be drawn onto itself, so that request is ignored, like a texture with no native
  // handle.
  if (!tex || texture == m_target) return;
  SDL_Color c = ToSdl(tint);
  if (c.a == 0) return;
  // SDL keeps these tints on the texture, so they are set for every draw; otherwise the last
  // caller's tint would carry over.
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  // SDL takes the source in whole texels, so it is rounded, 1.6 becoming 2. The destination keeps
  // its fractions, which lets sprites move smoothly.
  SDL_Rect s{int(std::lround(src.x)), int(std::lround(src.y)), int(std::lround(src.w)),
             int(std::lround(src.h))};
  SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
  SDL_RenderCopyF(m_impl->renderer, tex, &s, &d);
}

// A new target's contents are undefined, so it needs a Clear before its first use. The caller gets
// nullptr for a bad size or when SDL fails.
Texture* RenderDevice::CreateRenderTarget(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  SDL_Texture* tex = SDL_CreateTexture(m_impl->renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_TARGET, width, height);
  if (!tex) {
    Log::Error(std::string("Render target: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  return Adopt(tex, width, height, true);
}

Texture* RenderDevice::CreateTexture(int width, int height, const std::uint8_t* rgba) {
  if (width <= 0 || height <= 0 || !rgba) return nullptr;
  // SDL names this format by its packed 32-bit value; on a little-endian machine the bytes in
  // memory run R, G, B, A, matching the input.
  SDL_Texture* tex = SDL_CreateTexture(m_impl->renderer, SDL_PIXELFORMAT_ABGR8888,
                                       SDL_TEXTUREACCESS_STATIC, width, height);
  if (!tex) {
    Log::Error(std::string("Texture: ") + SDL_GetError());
    return nullptr;
  }
  // The rows must be tightly packed, so `rgba` holds width * height * 4 bytes: 1024 for a 16 by 16
  // image. SDL copies them, so the caller keeps its buffer.
  SDL_UpdateTexture(tex, nullptr, rgba, width * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  return Adopt(tex, width, height, false);
}

Texture* RenderDevice::LoadImage(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) {
    Log::Error("Image " + path + ": " + IMG_GetError());
    return nullptr;
  }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(m_impl->renderer, s);
  // The size is read before the surface is freed, and the surface is freed before the check so
  // that both outcomes release it.
  int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  if (!tex) {
    Log::Error("Image " + path + ": " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  return Adopt(tex, w, h, false);
}

void RenderDevice::DestroyTexture(Texture* texture) {
  if (!texture) return;
  // Unbound first, or m_target would point at a deleted texture that Width and Height still read.
  if (texture == m_target) SetTarget(nullptr);
  auto& list = m_impl->textures;
  auto it = std::find_if(list.begin(), list.end(),
                         [texture](const auto& p) { return p.get() == texture; });
  // A pointer this device doesn't own is left alone.
  if (it == list.end()) return;
  SDL_DestroyTexture(static_cast<SDL_Texture*>((*it)->m_native));
  list.erase(it);
}

void RenderDevice::SetTarget(Texture* target) {
  // A texture that can't be drawn to is refused, and the earlier binding stays in place.
  if (target && !target->IsRenderTarget()) return;
  m_target = target;
  m_impl->targetBound = target != nullptr;
  m_impl->clipOn = false;
  SDL_SetRenderTarget(m_impl->renderer, static_cast<SDL_Texture*>(NativeOf(target)));
  // Back on the screen the letterbox applies again; a target draws 1:1.
  if (!target && m_impl->logicalW > 0)
    SDL_RenderSetLogicalSize(m_impl->renderer, m_impl->logicalW, m_impl->logicalH);
  // Matches the cleared `clipOn` above: no clip survives a change of target, so callers set theirs
  // after binding.
  SDL_RenderSetClipRect(m_impl->renderer, nullptr);
}

void RenderDevice::SetClipRect(Rect rect) {
  SDL_Rect r{int(std::floor(rect.x)), int(std::floor(rect.y)), int(std::ceil(rect.w)),
             int(std::ceil(rect.h))};
  // A negative size becomes an empty clip.
  if (r.w < 0) r.w = 0;
  if (r.h < 0) r.h = 0;
  // The clip is held here and in SDL; a change to one needs the same change in the other, as in
  // ClearClip and SetTarget.
  m_impl->clipOn = true;
  m_impl->clip = r;
  SDL_RenderSetClipRect(m_impl->renderer, &r);
}

void RenderDevice::ClearClip() {
  m_impl->clipOn = false;
  SDL_RenderSetClipRect(m_impl->renderer, nullptr);
}

// Call it before Present, since SDL doesn't promise the back buffer's contents afterwards. With a
// target bound it saves that target instead of the screen.
bool RenderDevice::SavePng(const std::string& path) {
  int w = 0, h = 0;
  if (m_target) {
    w = m_target->Width();
    h = m_target->Height();
  } else {
    // Asks SDL rather than Width(), which would give the logical size and not the real pixels.
    SDL_GetRendererOutputSize(m_impl->renderer, &w, &h);
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    Log::Error(std::string("Screenshot: ") + SDL_GetError());
    return false;
  }
  // Reading back in output pixels: drop the letterbox for the read.
  bool logical = !m_target && m_impl->logicalW > 0;
  if (logical) SDL_RenderSetLogicalSize(m_impl->renderer, 0, 0);
  bool ok = SDL_RenderReadPixels(m_impl->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels,
                                 s->pitch) == 0;
  // Put back before the result is looked at, so a failed read doesn't leave the screen without its
  // letterbox.
  if (logical) SDL_RenderSetLogicalSize(m_impl->renderer, m_impl->logicalW, m_impl->logicalH);
  if (!ok) {
    Log::Error(std::string("Screenshot: ") + SDL_GetError());
  } else if (IMG_SavePNG(s, path.c_str()) != 0) {
    Log::Error("Screenshot " + path + ": " + IMG_GetError());
    ok = false;
  }
  SDL_FreeSurface(s);
  return ok;
}

Color RenderDevice::ReadPixel(int x, int y) {
  // Outside the surface the answer is a clear colour, the same as for a failed read, so callers
  // can't tell those from a transparent pixel.
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return Color::Clear();
  SDL_Rect r{x, y, 1, 1};
  Uint32 px = 0;
  if (SDL_RenderReadPixels(m_impl->renderer, &r, SDL_PIXELFORMAT_ARGB8888, &px, 4) != 0)
    return Color::Clear();
  // The packed value holds alpha in the top byte, then red, green and blue: 0x80FF0000 gives red 1
  // and alpha 128 / 255, about 0.5.
  return {float((px >> 16) & 0xFF) / 255.0f, float((px >> 8) & 0xFF) / 255.0f,
          float(px & 0xFF) / 255.0f, float(px >> 24) / 255.0f};
}

void RenderDevice::Present() {
  SDL_RenderPresent(m_impl->renderer);
  // Text keeps its own frame count, so Present should run once per frame, after all drawing.
  m_impl->text.NextFrame();
}

void RenderDevice::SetFontPath(const std::string& path) { m_impl->text.SetFontPath(path); }
void RenderDevice::SetBoldFontPath(const std::string& path) {
  // The flag selects the bold face; the regular one is left as it is.
  m_impl->text.SetFontPath(path, true);
}

// The web build packs both files at these same paths (app/web/CMakeLists.txt).
const char* RenderDevice::DefaultFontPath() {
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}
const char* RenderDevice::DefaultBoldFontPath() {
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

}  // namespace engine
