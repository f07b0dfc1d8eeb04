/*
 * Holds the one pointer object, built on the first call.
 */
#include "engine/input/Pointer.h"

namespace engine {
PointerInput& Pointer() {
  static PointerInput p;
  return p;
}
}  // namespace engine
