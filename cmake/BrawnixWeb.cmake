# The web build (Emscripten, configured by `make web`): every module compiles as on the desktop,
# with the headers Emscripten's older libc++ lacks (engine/base/webcompat) and C++ exceptions on.
include_directories(BEFORE ${PROJECT_SOURCE_DIR}/engine/base/webcompat)
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# SDL_image reads and writes PNG with its built-in code (scripts/build-web-deps), but its package
# file asks for libpng all the same: an empty stand-in answers it.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
# The web build links these libraries statically; their packages name only the static targets.
find_package(SDL2 REQUIRED)
foreach(lib SDL2_mixer SDL2_ttf SDL2_image)
  find_package(${lib} REQUIRED)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
  endif()
endforeach()
# -Os: a smaller download, and clang 14 crashes splitting some of our coroutines at -O2 and -O3
# when exceptions are on.
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
add_link_options($<$<CONFIG:Release>:-Os>)
