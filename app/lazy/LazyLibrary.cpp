/*
 * Opens each named library on its first lookup and finds functions in it by name. Symbol takes the
 * one lock that guards the table of opened libraries; Handle relies on that lock being held.
 */
#include "app/lazy/LazyLibrary.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstring>
#include <mutex>

namespace app::lazy {

namespace {

struct Opened {
  const char* soname = nullptr;
  void* handle = nullptr;
};

std::mutex g_lock;
Opened g_opened[3];  // one per library above; a failed open is kept as null

void* Handle(const char* soname) {
  for (Opened& o : g_opened) {
    // A name that failed before gets its null here, with no second dlopen.
    if (o.soname && std::strcmp(o.soname, soname) == 0) return o.handle;
    if (!o.soname) {
      o.soname = soname;
      o.handle = dlopen(soname, RTLD_NOW | RTLD_GLOBAL);
      if (!o.handle) SDL_SetError("cannot load %s: %s", soname, dlerror());
      return o.handle;
    }
  }
  return nullptr;
}

}  // namespace

void* Symbol(const char* soname, const char* name) {
  std::lock_guard<std::mutex> hold(g_lock);
  void* handle = Handle(soname);
  if (!handle) return nullptr;
  void* fn = dlsym(handle, name);
  if (!fn) SDL_SetError("%s has no %s", soname, name);
  return fn;
}

}  // namespace app::lazy
