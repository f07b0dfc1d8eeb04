#pragma once
// Builds a node tree with its components from a JSON node object:
//   {"name": "hip", "active": true, "layer": "Player", "position": [0, 1, 0],
//    "rotation": [0, 0, 90], "scale": [1, 1, 1],
//    "components": [{"type": "BoxCollider", "enabled": true, "fields": {...}}],
//    "children": [...]}
#include <string>

#include "engine/content/LoadContext.h"
#include "engine/json/JsonValue.h"

namespace engine {
class SceneNode;
class World;
}  // namespace engine

namespace engine::content {

// Makes the node under `parent` (which should be inactive, so nothing wakes
// before references are filled). A node without a name gets `defaultName`.
// Returns the node even when parts of it failed; ctx tells.
SceneNode* ReadNode(LoadContext& ctx, World& world, const JsonValue& v, const JsonPath& at,
                    SceneNode* parent, const std::string& defaultName);

}  // namespace engine::content
