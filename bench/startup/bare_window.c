/* The yardstick for start-up time: the least an SDL program does to show a
   540x960 window with one frame in it. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* As brawnix does with BRAWNIX_STARTUP_T0 (app/backend/StartupProbe.h). */
static void ReportFirstFrame(void) {
  const char* t0 = getenv("BRAWNIX_STARTUP_T0");
  struct timespec now;
  if (!t0 || !*t0) return;
  clock_gettime(CLOCK_REALTIME, &now);
  fprintf(stderr, "first frame: %lld us\n",
          ((long long)now.tv_sec * 1000000000LL + now.tv_nsec - atoll(t0)) / 1000);
}

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540,
                                   960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) return 1;
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  if (!r) return 1;
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  ReportFirstFrame();
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
