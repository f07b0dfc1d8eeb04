#pragma once
// Named layers (0..31) shared by physics ray masks and camera culling.
// Content names them once at load; code asks by name.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::Layers {

constexpr int kCount = 32;
// Gives a name to a layer index (content calls this at load).
void SetName(int layer, std::string_view name);
// The layer's index, or -1 for an unknown name.
int IndexOf(std::string_view name);
const std::string& NameOf(int layer);
// A mask with the bits of the named layers; unknown names add nothing.
std::uint32_t Mask(std::initializer_list<std::string_view> names);
constexpr std::uint32_t kAll = 0xffffffffu;

}  // namespace engine::Layers
