/*
 * Renders strings through SDL_ttf and keeps the results, as byte masks or as textures, so that a
 * string drawn again costs a lookup. Get looks an entry up by hash and full comparison; on a miss
 * it takes a font from Font, renders, makes room with EvictFor and stores the entry stamped with
 * the current frame. NextFrame drops entries by that stamp, and TextureOf adds textures later to
 * entries that hold masks. All of them keep m_bytes equal to the sum of the entries' bytes. A
 * pointer from Get stays good only until its entry is dropped, which a later miss, NextFrame,
 * Flush or a changed font path can do.
 */
#include <algorithm>
#include <functional>

#include "engine/base/Log.h"
#include "engine/render/detail/DeviceImpl.h"

namespace engine::detail {

namespace {

// Mixes the text's hash with the size, outline and weight. Two different strings may still share a
// key, so Get compares the fields themselves before it accepts an entry.
std::uint64_t KeyOf(std::string_view text, int size, int outline, bool bold) {
  std::uint64_t h = std::hash<std::string_view>{}(text);
  return h ^ (std::uint64_t(size) * 0x9E3779B97F4A7C15ull) ^ (std::uint64_t(outline) << 48) ^
         (bold ? 0xB01Dull << 32 : 0);
}

bool HasNewline(std::string_view s) { return s.find('\n') != std::string_view::npos; }

// The alpha of a rendered string, one byte a pixel.
std::vector<std::uint8_t> MaskOf(SDL_Surface* s) {
  // An empty mask is the failure result; Get and TextureFromMask both test for it.
  std::vector<std::uint8_t> mask;
  SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? s
                          : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb || SDL_LockSurface(argb) != 0) {
    if (argb && argb != s) SDL_FreeSurface(argb);
    return mask;
  }
  mask.resize(std::size_t(argb->w) * std::size_t(argb->h));
  for (int y = 0; y < argb->h; ++y) {
    // Rows are stepped by pitch in bytes, as a surface may pad its rows; the mask itself is packed
    // at w bytes a row.
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(argb->pixels) + std::ptrdiff_t(y) * argb->pitch);
    for (int x = 0; x < argb->w; ++x)
      mask[std::size_t(y) * std::size_t(argb->w) + std::size_t(x)] = std::uint8_t(row[x] >> 24);
  }
  SDL_UnlockSurface(argb);
  // Only the converted copy is freed here. The surface passed in still belongs to the caller.
  if (argb != s) SDL_FreeSurface(argb);
  return mask;
}

// Drawn a few per cent off their size (see RenderText.cpp): smooth scaling.
SDL_Texture* MakeTexture(SDL_Renderer* r, SDL_Surface* s) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

// White with the mask as alpha: what TTF_RenderUTF8_Blended gave.
SDL_Texture* TextureFromMask(SDL_Renderer* r, const std::vector<std::uint8_t>& mask, int w, int h) {
  if (mask.empty() || w <= 0 || h <= 0) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                 std::ptrdiff_t(y) * s->pitch);
    const std::uint8_t* m = mask.data() + std::size_t(y) * std::size_t(w);
    // Coverage 128 becomes 0x80FFFFFF. Pixels with no coverage stay white too, so linear filtering
    // does not pull dark colour into the glyph edges.
    for (int x = 0; x < w; ++x) row[x] = (std::uint32_t(m[x]) << 24) | 0x00FFFFFFu;
  }
  SDL_Texture* t = MakeTexture(r, s);
  SDL_FreeSurface(s);
  return t;
}

}  // namespace

// The fonts are closed before TTF_Quit, since SDL_ttf must still be running when TTF_CloseFont is
// called.
TextCache::~TextCache() {
  Flush();
  CloseFonts();
  if (m_ttfStarted) TTF_Quit();
}

void TextCache::Release(Entry& e) {
  if (e.fill) SDL_DestroyTexture(e.fill);
  if (e.outlineTex) SDL_DestroyTexture(e.outlineTex);
  e.fill = e.outlineTex = nullptr;
}

SDL_Texture* TextCache::TextureOf(const Entry& entry, bool outline) {
  // The cache owns its entries; only the texture, made once, changes.
  Entry& e = const_cast<Entry&>(entry);
  // A reference into the entry, so the texture made below is stored for the next call. When making
  // it fails it stays null and is tried again next time.
  SDL_Texture*& t = outline ? e.outlineTex : e.fill;
  if (t || !m_renderer) return t;
  const auto& mask = outline ? e.outlineMask : e.fillMask;
  const int w = outline ? e.outlineW : e.fillW, h = outline ? e.outlineH : e.fillH;
  t = TextureFromMask(m_renderer, mask, w, h);
  if (t) {
    // The mask is kept beside the texture, so the cost adds up: a 40 x 16 mask is 640 bytes, and
    // its texture brings the entry to 3200. Nothing is evicted here; the larger total counts at
    // the next miss in Get.
    const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
    e.bytes += bytes;
    m_bytes += bytes;
  }
  return t;
}

void TextCache::Flush() {
  for (auto& [k, e] : m_entries) Release(e);
  m_entries.clear();
  m_bytes = 0;
}

void TextCache::NextFrame() {
  ++m_frame;
  // The sweep runs once in 256 frames, so an idle entry can outlive kIdleFrames by up to 255
  // frames. In the first kIdleFrames frames nothing can be old enough to go.
  if (m_frame % 256 != 0 || m_frame <= kIdleFrames) return;
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    if (it->second.lastUsed + kIdleFrames < m_frame) {
      m_bytes -= it->second.bytes;
      Release(it->second);
      it = m_entries.erase(it);
    } else {
      ++it;
    }
  }
}

// Drops the least recently used entries until the new bytes fit. A string larger than the whole
// budget empties the cache and is then stored all the same. Each round scans all entries for the
// oldest.
void TextCache::EvictFor(std::size_t bytes) {
  while (!m_entries.empty() && m_bytes + bytes > kByteBudget) {
    auto oldest = std::min_element(m_entries.begin(), m_entries.end(), [](auto& a, auto& b) {
      return a.second.lastUsed < b.second.lastUsed;
    });
    m_bytes -= oldest->second.bytes;
    Release(oldest->second);
    m_entries.erase(oldest);
  }
}

void TextCache::SetFontPath(const std::string& path, bool bold) {
  const int f = bold ? 1 : 0;
  if (path == m_fontPath[f]) return;
  // Entries do not record which font file drew them, so a new path for either weight drops them
  // all.
  Flush();
  CloseFonts();
  m_fontPath[f] = path;
  // A failed face is tried again only after its path changes; setting the same path returns above.
  m_fontFailed[f] = false;
}

// The font returned is shared: a later call for the same slot may resize it, so use it before
// asking for another size.
TTF_Font* TextCache::Font(int size, int outline, bool bold) {
  const int f = bold ? 1 : 0;
  if (m_fontFailed[f]) return nullptr;
  if (!m_ttfStarted) {
    if (TTF_Init() != 0) {
      Log::Error(std::string("Text: cannot start SDL_ttf: ") + TTF_GetError());
      m_fontFailed[0] = m_fontFailed[1] = true;
      return nullptr;
    }
    m_ttfStarted = true;
  }
  // One font for fills and one for outlines per face, resized as asked: opening
  // a font per size would read the file again for every size a tween passes through.
  FontSlot& slot = outline > 0 ? m_outlineFont[f] : m_fillFont[f];
  if (!slot.font) {
    slot.font = TTF_OpenFont(m_fontPath[f].c_str(), size);
    if (!slot.font) {
      // Once: text then draws nothing, but layout still gets sizes from Measure.
      Log::Error("Text: cannot open font " + m_fontPath[f] + ": " + TTF_GetError());
      m_fontFailed[f] = true;
      return nullptr;
    }
    TTF_SetFontHinting(slot.font, TTF_HINTING_LIGHT);
    slot.size = size;
  }
  // The size is recorded only when SDL_ttf accepts it, so a refused resize is tried again on the
  // next call.
  if (slot.size != size && TTF_SetFontSize(slot.font, size) == 0) slot.size = size;
  if (slot.outline != outline) {
    TTF_SetFontOutline(slot.font, outline);
    slot.outline = outline;
  }
  return slot.font;
}

void TextCache::CloseFonts() {
  for (FontSlot* slot : {&m_fillFont[0], &m_outlineFont[0], &m_fillFont[1], &m_outlineFont[1]}) {
    if (slot->font) TTF_CloseFont(slot->font);
    *slot = FontSlot{};
  }
}

// Copies the view because SDL_ttf wants a terminated string. The pointer lasts until the next
// call, which reuses the same buffer.
const char* TextCache::Terminated(std::string_view text) {
  m_scratch.assign(text.data(), text.size());
  return m_scratch.c_str();
}

const TextCache::Entry* TextCache::Get(std::string_view text, int size, int outline, bool bold) {
  if (text.empty() || size <= 0 || !m_renderer) return nullptr;
  std::uint64_t key = KeyOf(text, size, outline, bold);
  auto range = m_entries.equal_range(key);
  for (auto it = range.first; it != range.second; ++it) {
    Entry& e = it->second;
    if (e.size == size && e.outline == outline && e.bold == bold && e.text == text) {
      e.lastUsed = m_frame;
      return &e;
    }
  }

  TTF_Font* font = Font(size, 0, bold);
  if (!font) return nullptr;
  const char* s = Terminated(text);
  const SDL_Color white{255, 255, 255, 255};
  bool multi = HasNewline(text);
  auto render = [&](TTF_Font* f) {
    // A wrap width of 0 breaks lines only at newlines; the plain call does not break them at all.
    return multi ? TTF_RenderUTF8_Blended_Wrapped(f, s, white, 0)
                 : TTF_RenderUTF8_Blended(f, s, white);
  };
  SDL_Surface* fill = render(font);
  if (!fill) return nullptr;
  SDL_Surface* outl = nullptr;
  if (outline > 0) {
    // The outline has its own font slot, so `font` keeps its size and zero outline for the
    // measuring below.
    if (TTF_Font* of = Font(size, outline, bold)) outl = render(of);
  }

  // With masks (an offscreen device) an entry is its masks alone, a byte a
  // pixel: the textures are made when a render target first asks for them
  // (TextureOf). Without, the textures' four bytes a pixel.
  const std::size_t perPixel = m_keepMasks ? 1 : 4;
  std::size_t bytes = std::size_t(fill->w) * std::size_t(fill->h) * perPixel;
  if (outl) bytes += std::size_t(outl->w) * std::size_t(outl->h) * perPixel;
  // Runs before the new entry is added, so that entry cannot be chosen for eviction.
  EvictFor(bytes);

  Entry e;
  e.bytes = bytes;
  e.advance = float(fill->w);
  if (text.size() == 1) {
    // Strings place glyphs at fractions of a pixel: the mean step over a run.
    char run[12] = {};
    // Eleven copies and a terminator; run + 10 is then the string of one. Widths of 78 and 7 give
    // (78 - 7) / 10 = 7.1 pixels a step. If measuring fails, the whole fill width stands.
    std::fill_n(run, 11, text[0]);
    int w1 = 0, w11 = 0, h = 0;
    if (TTF_SizeUTF8(font, run + 10, &w1, &h) == 0 && TTF_SizeUTF8(font, run, &w11, &h) == 0)
      e.advance = float(w11 - w1) / 10.0f;
  }
  e.text.assign(text.data(), text.size());
  e.size = size;
  e.bold = bold;
  e.outline = outl ? outline : 0;
  e.fillW = fill->w;
  e.fillH = fill->h;
  // The outline adds its width on both sides: a 40 x 16 fill with outline 2 takes 44 x 20, or more
  // if the outline's own surface is larger.
  e.width = fill->w + 2 * e.outline;
  e.height = fill->h + 2 * e.outline;
  bool made = true;
  if (m_keepMasks) {
    e.fillMask = MaskOf(fill);
    made = !e.fillMask.empty();
  } else {
    e.fill = MakeTexture(m_renderer, fill);
    made = e.fill != nullptr;
  }
  if (outl) {
    e.outlineW = outl->w;
    e.outlineH = outl->h;
    e.width = std::max(e.width, outl->w);
    e.height = std::max(e.height, outl->h);
    if (m_keepMasks)
      e.outlineMask = MaskOf(outl);
    else
      e.outlineTex = MakeTexture(m_renderer, outl);
    SDL_FreeSurface(outl);
  }
  SDL_FreeSurface(fill);
  // Only a failed fill rejects the entry. Release then frees an outline texture that may already
  // have been made.
  if (!made) {
    Release(e);
    return nullptr;
  }
  e.lastUsed = m_frame;
  m_bytes += e.bytes;
  auto it = m_entries.emplace(key, std::move(e));
  return &it->second;
}

Vec2 TextCache::Measure(std::string_view text, int size, bool bold) {
  if (text.empty() || size <= 0) return {0, 0};
  TTF_Font* font = Font(size, 0, bold);
  // With no font the size is a guess from the byte count: "abcd" at size 20 gives 44 x 20.
  if (!font) return {0.55f * float(size) * float(text.size()), float(size)};
  float width = 0;
  int lines = 0;
  std::size_t start = 0;
  // The test is <= so that a trailing newline counts as a line: "ab\n" has two, the second empty
  // and of zero width.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    int w = 0, h = 0;
    if (end > start) TTF_SizeUTF8(font, Terminated(text.substr(start, end - start)), &w, &h);
    width = std::max(width, float(w));
    ++lines;
    start = end + 1;
  }
  // The last line takes the full font height and each line before it one line skip.
  float height = float(TTF_FontHeight(font)) + float(lines - 1) * float(TTF_FontLineSkip(font));
  return {width, height};
}

}  // namespace engine::detail
