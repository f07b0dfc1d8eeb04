#pragma once
// The registry gives int and float fields one kind whatever their C++ type,
// so the loader measures a field's width before writing it: a short into
// an int's place would overwrite its neighbour.
#include <cstddef>

#include "engine/scene/TypeInfo.h"

namespace engine::content {

// Bytes of a scalar Int or Float field (from what its copy function moves).
std::size_t ScalarWidth(const FieldInfo& field);
// Bytes of one element of a list field; leaves the list with `count` items.
std::size_t ResizeListAndMeasure(const FieldInfo& field, void* list, std::size_t count);

}  // namespace engine::content
