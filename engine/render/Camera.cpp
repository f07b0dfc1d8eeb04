/*
 * Turns a camera's serialized fields and its node's pose into pixel rectangles, projections and
 * rays. View gathers them into a fresh CameraView on each call, and the point and ray conversions
 * go through it, so field changes show at once. Enabling and disabling add and remove the camera
 * in the render system's list, which Main searches.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/EnumNames.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"

namespace engine {

BX_ENUM_NAMES(CameraClear, {"SolidColor", CameraClear::SolidColor},
              {"Nothing", CameraClear::Nothing});

BX_REGISTER_RECORD(ViewportRect, BX_FIELD(x), BX_FIELD(y), BX_FIELD(width), BX_FIELD(height));

BX_REGISTER(Camera, Behaviour, BX_FIELD(orthographicSize), BX_FIELD(nearClip), BX_FIELD(farClip),
            BX_FIELD(viewportRect), BX_FIELD(clearFlags), BX_FIELD(backgroundColor),
            BX_FIELD(depth), BX_FIELD(cullingMask), BX_FIELD(cullingLayers), BX_FIELD(main),
            BX_FIELD(renderToTexture), BX_FIELD(targetSize));

Camera* Camera::Main(World& world) {
  auto* sys = world.FindSystem<RenderSystem>();
  if (!sys) return nullptr;
  Camera* best = nullptr;
  for (Camera* c : sys->Cameras()) {
    // Returned at once, even when it draws to a texture. Among the rest, the strict comparison
    // keeps the earlier camera on equal depth.
    if (c->main) return c;
    if (c->renderToTexture) continue;
    if (!best || c->depth < best->depth) best = c;
  }
  return best;
}

Camera* Camera::Main() {
  World* w = World::Current();
  return w ? Main(*w) : nullptr;
}

std::uint32_t Camera::EffectiveMask() const {
  if (cullingLayers.empty()) return cullingMask;
  std::uint32_t mask = 0;
  for (const auto& name : cullingLayers) {
    int i = Layers::IndexOf(name);
    // Names that give no valid layer are skipped; if none is valid the mask is 0, not cullingMask.
    if (i >= 0 && i < Layers::kCount) mask |= 1u << i;
  }
  return mask;
}

Vec2 Camera::TargetPixelSize() const {
  // Content sets the size: kept to what a texture can be (NaN as 1).
  auto side = [](float v) { return v >= 1 ? std::floor(std::fmin(v, 4096.0f)) : 1.0f; };
  if (renderToTexture) return {side(targetSize.x), side(targetSize.y)};
  return GetWorld().System<RenderSystem>().ScreenSize();
}

Rect Camera::PixelRect() const {
  Vec2 t = TargetPixelSize();
  return {viewportRect.x * t.x, viewportRect.y * t.y, viewportRect.width * t.x,
          viewportRect.height * t.y};
}

CameraView Camera::View() const {
  CameraView v;
  v.position = Node()->Position();
  v.rotation = Node()->Rotation().Normalized();
  v.inverseRotation = v.rotation.Inverse();
  v.pixelRect = PixelRect();
  // Keeps the division below finite for zero, negative or NaN sizes. A viewport 1080 pixels high
  // with size 5 gives 108 pixels per unit.
  float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
  v.pixelsPerUnit = std::max(v.pixelRect.h, 1.0f) / (2.0f * size);
  v.nearClip = nearClip;
  v.farClip = farClip;
  v.cullingMask = EffectiveMask();
  return v;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return View().WorldToScreen(world); }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return View().ScreenToWorld(screen); }

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  CameraView v = View();
  return {v.ScreenToWorld({screen.x, screen.y, nearClip}), v.rotation * Vec3{0, 0, 1}};
}

void Camera::OnEnable() { GetWorld().System<RenderSystem>().AddCamera(this); }

void Camera::OnDisable() {
  // Looked up with FindSystem, so a world without the render system is tolerated here, unlike in
  // OnEnable.
  if (auto* sys = GetWorld().FindSystem<RenderSystem>()) sys->RemoveCamera(this);
}

void Camera::OnDestroy() {
  auto* sys = GetWorld().FindSystem<RenderSystem>();
  // The device owns the texture, so without a device the pointer is merely dropped.
  if (m_texture && sys && sys->Device()) sys->Device()->DestroyTexture(m_texture);
  m_texture = nullptr;
}

}  // namespace engine
