// The SDL_ttf functions the text cache calls.
#include <SDL2/SDL_ttf.h>

#include "app/lazy/LazyLibrary.h"

using app::lazy::kTtf;

// The SDL_ttf header declares these same names, so a parameter list that differs from it does not
// compile, which keeps the macro's pointer cast right. Without the library TTF_Init gives -1,
// fonts and surfaces come back null, both font measures are 0, and TTF_SizeUTF8 returns -1 with w
// and h left unwritten.
BX_LAZY(kTtf, int, TTF_Init, (void), (), -1)
BX_LAZY(kTtf, void, TTF_Quit, (void), (), void())
BX_LAZY(kTtf, TTF_Font*, TTF_OpenFont, (const char* file, int ptsize), (file, ptsize), nullptr)
BX_LAZY(kTtf, void, TTF_CloseFont, (TTF_Font * font), (font), void())
BX_LAZY(kTtf, int, TTF_SetFontSize, (TTF_Font * font, int ptsize), (font, ptsize), -1)
BX_LAZY(kTtf, void, TTF_SetFontOutline, (TTF_Font * font, int outline), (font, outline), void())
BX_LAZY(kTtf, void, TTF_SetFontHinting, (TTF_Font * font, int hinting), (font, hinting), void())
BX_LAZY(kTtf, int, TTF_FontHeight, (const TTF_Font* font), (font), 0)
BX_LAZY(kTtf, int, TTF_FontLineSkip, (const TTF_Font* font), (font), 0)
BX_LAZY(kTtf, int, TTF_SizeUTF8, (TTF_Font * font, const char* text, int* w, int* h),
        (font, text, w, h), -1)
BX_LAZY(kTtf, SDL_Surface*, TTF_RenderUTF8_Blended,
        (TTF_Font * font, const char* text, SDL_Color fg), (font, text, fg), nullptr)
BX_LAZY(kTtf, SDL_Surface*, TTF_RenderUTF8_Blended_Wrapped,
        (TTF_Font * font, const char* text, SDL_Color fg, Uint32 wrapLength),
        (font, text, fg, wrapLength), nullptr)
