#pragma once
// An orthographic camera looking along its node's +z (smaller z is nearer).
//
// Screen coordinates are pixels of the camera's target, origin top-left, y
// down, the same space as engine/input/Pointer.h for cameras that draw to the
// screen; z of a screen point is the distance along the view direction.
// The viewport rect is a fraction of the target, also from the top-left.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/Ray.h"
#include "engine/render/CameraView.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class Texture;

struct ViewportRect {
  BX_RECORD(ViewportRect)
  float x = 0, y = 0, width = 1, height = 1;
};

enum class CameraClear : std::uint8_t { SolidColor = 0, Nothing = 1 };

class Camera : public Behaviour {
  BX_BEHAVIOUR(Camera)
 public:
  // Half the view's height in world units.
  float orthographicSize = 5;
  float nearClip = 0.3f;
  float farClip = 1000;
  ViewportRect viewportRect;
  CameraClear clearFlags = CameraClear::SolidColor;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  // Draw order among cameras of the same target: lower first.
  float depth = 0;
  // Layers drawn; cullingLayers (names) replace the mask when given.
  std::uint32_t cullingMask = 0xffffffffu;
  std::vector<std::string> cullingLayers;
  // The camera Main() prefers.
  bool main = false;
  // Draws into its own texture (shown by a UI raw image) instead of the screen.
  bool renderToTexture = false;
  Vec2 targetSize{512, 512};

  // The main camera: an enabled one marked main, else the enabled screen
  // camera of lowest depth; nullptr when there is none.
  static Camera* Main(World& world);
  static Camera* Main();  // of World::Current()

  Vec3 WorldToScreenPoint(Vec3 world) const;
  // screen.z is the distance from the camera along its view.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // From the near plane through the point, along the view direction.
  Ray ScreenPointToRay(Vec2 screen) const;
  // The viewport in pixels of the target.
  Rect PixelRect() const;
  // Width and height of what this camera draws into (the screen or its texture).
  Vec2 TargetPixelSize() const;
  CameraView View() const;

  // The texture it draws into; nullptr until the render system has a device
  // (or when it draws to the screen).
  Texture* TargetTexture() const { return m_texture; }
  // cullingLayers when given, else cullingMask.
  std::uint32_t EffectiveMask() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class RenderSystem;
  Texture* m_texture = nullptr;  // owned by the device, made by the render system
  int m_systemIndex = -1;
  // Render phases (RenderSystem's count) in which it last drew into its
  // texture and in which something last showed that texture.
  std::uint64_t m_drawnFrame = 0, m_shownFrame = 0;
};

}  // namespace engine
