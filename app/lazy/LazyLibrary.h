#pragma once
// SDL_mixer, SDL_image and SDL_ttf bring some forty libraries of their own
// (codecs, font shaping, image formats). The binary defines the few functions
// it calls from them as stand-ins that open the real library on first use, so
// a start that never plays a sound, draws text or reads an image never loads
// them. A function missing here still links against the real library, which
// is then simply loaded at start as before.
//
//   BX_LAZY(kMixer, int, Mix_Volume, (int channel, int volume), (channel, volume), -1)
//
// defines Mix_Volume to call the library's own, or to give -1 (with SDL's error
// set) when the library cannot be opened.

namespace app::lazy {

inline constexpr const char* kMixer = "libSDL2_mixer-2.0.so.0";
inline constexpr const char* kImage = "libSDL2_image-2.0.so.0";
inline constexpr const char* kTtf = "libSDL2_ttf-2.0.so.0";

// The library's function, opening the library on the first call; nullptr
// when either is missing.
void* Symbol(const char* soname, const char* name);

}  // namespace app::lazy

#define BX_LAZY(lib, ret, name, params, args, fallback)                       \
  extern "C" ret name params {                                                \
    using Fn = ret(*) params;                                                 \
    static const Fn fn = reinterpret_cast<Fn>(app::lazy::Symbol(lib, #name)); \
    if (!fn) return fallback;                                                 \
    return fn args;                                                           \
  }
