#pragma once
// The game's icon, drawn by code so the window, the desktop entry and the
// installed PNGs all show the same picture at any size: a castle tower under
// a gold star on a rounded square of sky.
#include <cstdint>
#include <vector>

namespace app {

// size x size RGBA pixels, row by row, straight (not premultiplied) alpha.
std::vector<std::uint8_t> DrawAppIcon(int size);

}  // namespace app
