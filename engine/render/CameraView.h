#pragma once
// One camera's projection for one frame, as renderers use it: world to view
// space (x right, y up, z the distance along the view) and view space to
// target pixels (origin top-left, y down).
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/render/RenderDevice.h"

namespace engine {

struct CameraView {
  Vec3 position;         // camera's world position
  Quat inverseRotation;  // world to view
  Quat rotation;         // view to world
  Rect pixelRect;        // the viewport in target pixels
  float pixelsPerUnit = 1;
  float nearClip = 0, farClip = 1000;
  std::uint32_t cullingMask = 0xffffffffu;

  Vec3 ToView(Vec3 world) const { return inverseRotation * (world - position); }
  Vec2 ViewToScreen(Vec3 v) const {
    Vec2 c = pixelRect.Center();
    return {c.x + v.x * pixelsPerUnit, c.y - v.y * pixelsPerUnit};
  }
  // Screen x, y in pixels and z the view distance.
  Vec3 WorldToScreen(Vec3 world) const {
    Vec3 v = ToView(world);
    Vec2 s = ViewToScreen(v);
    return {s.x, s.y, v.z};
  }
  Vec3 ScreenToWorld(Vec3 screen) const {
    Vec2 c = pixelRect.Center();
    Vec3 v{(screen.x - c.x) / pixelsPerUnit, (c.y - screen.y) / pixelsPerUnit, screen.z};
    return position + rotation * v;
  }
  bool InDepthRange(float viewZ) const { return viewZ >= nearClip && viewZ <= farClip; }
};

}  // namespace engine
