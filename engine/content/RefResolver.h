#pragma once
// Fills the references a file noted while it was read: node paths and
// components inside the file, and templates by name.
#include <functional>
#include <string_view>

#include "engine/content/LoadContext.h"

namespace engine {
class SceneNode;
}

namespace engine::content {

// Node paths are looked up below `base` ("" and "." name base itself).
bool ResolveTreeRefs(LoadContext& ctx, SceneNode& base);
// `find` gives a template's root by name, or nullptr. The noted references
// stay, so a later round can fill them again once more templates failed.
bool ResolveTemplateRefs(LoadContext& ctx, const std::function<SceneNode*(std::string_view)>& find);

}  // namespace engine::content
