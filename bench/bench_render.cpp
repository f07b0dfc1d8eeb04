// Drawing a showcase-like frame at 540 x 960 into the offscreen software
// surface: 20 boxes, a sphere and a capsule, 5 world labels, a particle
// system, and a UI-like overlay of 2-D shapes and text. Target: under 4 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextLabel3D.h"
#include "engine/scene/World.h"
#include "support/AllocCounter.h"
#include "support/QuietMain.h"

using namespace engine;

namespace {

// Roughly what the canvas draws over the battlefield: panels, buttons,
// icons and a few texts.
class UiLikeOverlay : public OverlayDrawer {
 public:
  // Positions are pixels of the 540 x 960 surface, and a text is drawn after the panel it sits on.
  // Centred texts are placed at the middle of their panel: {120, 120, 300, 60} has its centre at
  // (270, 150), where "LEVEL 12" goes, and the button {140, 820, 260, 90} at (270, 865), where
  // "PLAY" goes. Move a panel and its text must be moved too.
  void DrawOverlay(RenderDevice& d) override {
    d.FillRoundedRect({20, 20, 220, 70}, 20, {0, 0, 0, 0.5f});
    d.FillRoundedRect({300, 20, 220, 70}, 20, {0, 0, 0, 0.5f});
    d.FillCircle({55, 55}, 25, {1, 0.8f, 0.1f, 1});
    d.FillStar({335, 55}, 26, 11, 5, {0.4f, 0.8f, 1, 1});
    d.DrawText("1250", {90, 55}, 40, Color::White(), TextAlign::Left, TextVAlign::Middle);
    d.DrawText("37", {370, 55}, 40, Color::White(), TextAlign::Left, TextVAlign::Middle);
    d.FillRoundedRect({120, 120, 300, 60}, 30, {1, 1, 1, 0.85f});
    d.DrawText("LEVEL 12", {270, 150}, 36, {0.2f, 0.2f, 0.2f, 1}, TextAlign::Center,
               TextVAlign::Middle);
    d.FillRoundedRect({140, 820, 260, 90}, 30, {0.2f, 0.75f, 0.3f, 1});
    TextStyle button;
    button.size = 44;
    button.align = TextAlign::Center;
    button.valign = TextVAlign::Middle;
    button.outlineWidth = 2;
    d.DrawText("PLAY", {270, 865}, button);
    d.FillArrow({440, 830, 70, 70}, 0, Color::White());
    d.FillArc({60, 860}, 40, 0, 250, {1, 0.4f, 0.3f, 1});
  }
};

// The nodes are created in the given world, which keeps them, so nothing is returned. RenderSystem
// must already have its device if the first tick is to draw the scene.
void BuildScene(World& world) {
  SceneNode* camNode = world.CreateNode("Camera");
  camNode->SetPosition({0, 2, -10});
  auto* cam = camNode->AddComponent<Camera>();
  cam->orthographicSize = 6;
  for (int i = 0; i < 20; ++i) {
    SceneNode* n = world.CreateNode("Box");
    // A floor row and a castle of stacked floors.
    if (i < 10) {
      // x runs from -4.5 to 4.5 in steps of 1, a little more than the box width of 0.95.
      n->SetPosition({-4.5f + float(i), -2, 0});
    } else {
      // Integer division gives each pair one height: boxes 10 and 11 stand at y = -1 with x = -1
      // and 0.2, boxes 18 and 19 at y = 3. That makes five floors of two.
      n->SetPosition({-1 + 1.2f * float(i % 2), -1 + float((i - 10) / 2), 0.2f});
    }
    n->SetRotation(Quat::Euler(-10, 8, 0));
    auto* r = n->AddComponent<MeshRenderer>();
    r->size = {0.95f, 0.95f, 0.95f};
    r->material = i < 10 ? "BenchFloor" : "BenchCastle";
  }
  SceneNode* ball = world.CreateNode("Ball");
  ball->SetPosition({2.5f, 0, 0});
  ball->AddComponent<MeshRenderer>()->shape = PrimitiveShape::Sphere;
  SceneNode* body = world.CreateNode("Body");
  body->SetPosition({-3, 0, 0});
  auto* capsule = body->AddComponent<MeshRenderer>();
  capsule->shape = PrimitiveShape::Capsule;
  capsule->size = {0.8f, 2, 0.8f};
  for (int i = 0; i < 5; ++i) {
    SceneNode* n = world.CreateNode("Label");
    // At z = -2 the labels are nearer to the camera, at z = -10, than the boxes are. Their x runs
    // from -4 to 4 and their texts from 10 to 50.
    n->SetPosition({-4 + 2.0f * float(i), 3, -2});
    auto* label = n->AddComponent<TextLabel3D>();
    label->text = std::to_string(10 * (i + 1));
    label->fontSize = 0.6f;
    label->outlineWidth = 2;
  }
  SceneNode* fx = world.CreateNode("Burst");
  fx->SetPosition({0, 1, -1});
  auto* ps = fx->AddComponent<ParticleSystem>();
  // With lives of 0.8 to 1.2 s, 120 particles a second keep roughly 96 to 144 alive. Raising the
  // rate or the lifetime changes the cost of the frame.
  ps->emissionRate = 120;
  ps->startLifetime = {0.8f, 1.2f};
  ps->startSpeed = {1, 3};
  ps->startSize = {0.1f, 0.25f};
  ps->gravityModifier = 0.3f;
  ps->colorOverLifetime = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
}

// Where the frame goes: 0 the surface 1:1, 1 a 1080 x 1920 logical size on the
// 540 x 960 surface (as the window draws), 2 the world through a camera's
// render target shown on the surface (as the avatar camera draws).
enum class Target { Direct = 0, Logical = 1, Texture = 2 };

// Shows the texture camera's picture on the screen.
class TextureShow : public OverlayDrawer {
 public:
  Camera* camera = nullptr;
  int OverlayOrder() const override { return -1; }
  void DrawOverlay(RenderDevice& d) override {
    if (camera && camera->TargetTexture()) d.DrawTexture(camera->TargetTexture(), {0, 0, 540, 960});
  }
};

void BM_RenderShowcaseFrame(benchmark::State& state) {
  auto device = RenderDevice::CreateOffscreen(540, 960);
  if (!device) {
    state.SkipWithError("no offscreen device");
    return;
  }
  const auto target = Target(state.range(0));
  if (target == Target::Logical) device->SetLogicalSize(1080, 1920);
  UiLikeOverlay overlay;
  TextureShow show;
  {
    World world;
    auto& render = world.System<RenderSystem>();
    render.SetDevice(device.get());
    render.AddOverlay(&overlay);
    BuildScene(world);
    if (target == Target::Texture) {
      auto* cam = world.Find("Camera")->GetComponent<Camera>();
      cam->renderToTexture = true;
      cam->targetSize = {540, 960};
      show.camera = cam;
      render.AddOverlay(&show);
    }
    for (int i = 0; i < 90; ++i) world.Tick(1.0f / 60);  // particles reach a steady count
    std::size_t allocs = 0;
    for (auto _ : state) {
      std::size_t before = bench::AllocationCount();
      world.Tick(1.0f / 60);
      allocs += bench::AllocationCount() - before;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs) / double(state.iterations()));
    render.RemoveOverlay(&overlay);
    if (show.camera) render.RemoveOverlay(&show);
    render.SetDevice(nullptr);
  }
}
BENCHMARK(BM_RenderShowcaseFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same frame without the world: only the device's 2-D work (clear and the overlay).
void BM_OverlayOnly(benchmark::State& state) {
  auto device = RenderDevice::CreateOffscreen(540, 960);
  if (!device) {
    state.SkipWithError("no offscreen device");
    return;
  }
  UiLikeOverlay overlay;
  for (auto _ : state) {
    // The overlay has translucent panels, which would blend with the previous frame's picture if
    // the surface were not cleared first.
    device->Clear({0.5f, 0.7f, 0.9f, 1});
    overlay.DrawOverlay(*device);
    device->Present();
    // Reading a pixel back makes the drawn result count as used.
    benchmark::DoNotOptimize(device->ReadPixel(0, 0));
  }
}
BENCHMARK(BM_OverlayOnly)->Unit(benchmark::kMillisecond);

}  // namespace
int main(int argc, char** argv) { bench::RunQuiet(argc, argv); }
