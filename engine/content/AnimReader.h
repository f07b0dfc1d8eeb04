#pragma once
// Animation clips and animator controllers from content/anim/.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/content/LoadContext.h"
#include "engine/json/JsonValue.h"

namespace engine::content {

// A clip file:
//   {"length": 1, "tracks": [{"bone": "RightArm",
//     "rotation": [{"time": 0, "euler": [0, 0, 0]}, {"time": 0.5, "quat": [0, 0, 0.38, 0.92]}],
//     "position": [{"time": 0, "value": [0, 0.1, 0]}]}]}
std::shared_ptr<AnimationClip> ReadClip(LoadContext& ctx, const JsonValue& v, std::string name);

// A controller file: parameters, states (clip by name, speed, loop,
// behaviours, transitions) and any-state transitions. See docs/CONTENT.md.
std::shared_ptr<AnimatorController> ReadController(
    LoadContext& ctx, const JsonValue& v, std::string name,
    const std::function<std::shared_ptr<const AnimationClip>(std::string_view)>& findClip);

}  // namespace engine::content
