#include "engine/content/FieldWidth.h"

#include <cstring>

namespace engine::content {

std::size_t ScalarWidth(const FieldInfo& field) {
  alignas(16) unsigned char from[16];
  alignas(16) unsigned char to[16];
  // A pattern that is a plain number both as a float and as a double.
  std::memset(from, 0x41, sizeof from);
  std::memset(to, 0, sizeof to);
  field.copy(to, from);
  std::size_t n = 0;
  while (n < sizeof to && to[n] != 0) ++n;
  return n;
}

std::size_t ResizeListAndMeasure(const FieldInfo& field, void* list, std::size_t count) {
  field.listResize(list, count < 2 ? 2 : count);
  auto* a = static_cast<unsigned char*>(field.listAt(list, 0));
  auto* b = static_cast<unsigned char*>(field.listAt(list, 1));
  field.listResize(list, count);
  return static_cast<std::size_t>(b - a);
}

}  // namespace engine::content
