/*
 * Holds one table of 32 layer names, filled by SetName and searched by the other functions.
 */
#include "engine/scene/Layers.h"

#include <array>

namespace engine::Layers {
namespace {
std::array<std::string, kCount>& Names() {
  static std::array<std::string, kCount> names = [] {
    std::array<std::string, kCount> n;
    n[0] = "Default";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

// An index outside 0 to 31 is ignored.
void SetName(int layer, std::string_view name) {
  if (layer >= 0 && layer < kCount) Names()[layer] = std::string(name);
}

// With duplicate names the lowest index wins. An empty name matches nothing, or it would find the
// first unnamed layer.
int IndexOf(std::string_view name) {
  for (int i = 0; i < kCount; ++i)
    if (!name.empty() && Names()[i] == name) return i;
  return -1;
}

const std::string& NameOf(int layer) {
  static const std::string none;
  return layer >= 0 && layer < kCount ? Names()[layer] : none;
}

// With the preset names, "Default" and "UI" give bits 0 and 5, a mask of 33.
std::uint32_t Mask(std::initializer_list<std::string_view> names) {
  std::uint32_t m = 0;
  for (auto n : names)
    if (int i = IndexOf(n); i >= 0) m |= 1u << i;
  return m;
}

}  // namespace engine::Layers
