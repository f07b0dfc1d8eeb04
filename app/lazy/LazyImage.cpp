// The SDL_image functions the drawing device calls.
#include <SDL2/SDL_image.h>

#include "app/lazy/LazyLibrary.h"

using app::lazy::kImage;

BX_LAZY(kImage, SDL_Surface*, IMG_Load, (const char* file), (file), nullptr)
BX_LAZY(kImage, int, IMG_SavePNG, (SDL_Surface * surface, const char* file), (surface, file), -1)
