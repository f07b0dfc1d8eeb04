/*
 * Tests that draw a world derive from RenderTest, whose SetUp hands the offscreen device to the
 * world's render system and adds the camera. A test then places its nodes, calls Render to draw
 * one picture and checks it with Px or IsBackground.
 */
#pragma once
// A world drawing into a 200 x 200 offscreen surface through one camera at
// (0, 0, -10) with orthographic size 5: 20 pixels per world unit, the world
// origin at pixel (100, 100).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "support/WorldFixture.h"

namespace rendertest {

inline constexpr engine::Color kBackground{0.1f, 0.2f, 0.3f, 1};

// The default tolerance is about 7 of 255 levels in each channel, alpha included.
inline bool Near(engine::Color a, engine::Color b, float tol = 0.03f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol &&
         std::fabs(a.b - b.b) <= tol && std::fabs(a.a - b.a) <= tol;
}

inline float Brightness(engine::Color c) { return c.r + c.g + c.b; }

class RenderTest : public testsupport::WorldTest {
 protected:
  std::unique_ptr<engine::RenderDevice> device = engine::RenderDevice::CreateOffscreen(200, 200);
  engine::Camera* camera = nullptr;

  void SetUp() override {
    ASSERT_NE(device, nullptr);
    world.System<engine::RenderSystem>().SetDevice(device.get());
    engine::SceneNode* n = Node("Camera");
    n->SetPosition({0, 0, -10});
    camera = n->AddComponent<engine::Camera>();
    camera->backgroundColor = kBackground;
  }
  // The render system gets a bare pointer, and the device, a member of this derived class, is
  // destroyed before the base's world.
  void TearDown() override { world.System<engine::RenderSystem>().SetDevice(nullptr); }

  void Render() { world.System<engine::RenderSystem>().RenderPhase(); }
  engine::Color Px(int x, int y) { return device->ReadPixel(x, y); }
  bool IsBackground(int x, int y) { return Near(Px(x, y), kBackground); }
};

}  // namespace rendertest
