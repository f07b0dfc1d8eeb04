// brawnix-make-icon SIZE OUT.png: writes the game's icon (app/backend/AppIcon.h)
// as a PNG; the build makes the installed icons with it.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>

#include "app/backend/AppIcon.h"

int main(int argc, char** argv) {
  int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "usage: brawnix-make-icon SIZE(16-1024) OUT.png\n");
    return 2;
  }
  auto px = app::DrawAppIcon(size);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), size, size, 32, size * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s || IMG_SavePNG(s, argv[2]) != 0) {
    std::fprintf(stderr, "brawnix-make-icon: cannot write %s: %s\n", argv[2], SDL_GetError());
    return 1;
  }
  SDL_FreeSurface(s);
  return 0;
}
