#pragma once
// Moved to the scene module, beside the field registry.
#include "engine/scene/EnumNames.h"
