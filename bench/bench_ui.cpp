// The UI per frame: laying out and hit-testing a 50-widget canvas, pointer
// events through the event system, and drawing it offscreen; with the heap
// allocations a steady frame makes (none expected).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Pointer.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "support/AllocCounter.h"
#include "support/QuietMain.h"

using namespace engine;

namespace {

class DragProbe : public Behaviour, public PointerHandler {
  BX_BEHAVIOUR(DragProbe)
 public:
  int drags = 0;
  void OnDrag(const PointerEventData&) override { ++drags; }
};
BX_REGISTER(DragProbe, Behaviour);

SceneNode* Rect(World& w, const char* name, SceneNode* parent, Vec2 pos, Vec2 size) {
  SceneNode* n = w.CreateNode(name, parent);
  auto* rt = n->AddComponent<RectTransform>();
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return n;
}

// A shop-like screen: a full-screen drag surface under a background, ten
// rows of frame, icon, ring, label and button (with its own label): 50
// graphics after the surface, in alpha groups three deep.
struct Screen {
  World world;
  Canvas* canvas = nullptr;
  Button* firstButton = nullptr;
  DragProbe* surface = nullptr;
  int clicks = 0;

  Screen() {
    Pointer().SetScreenSize({1080, 1920});
    SceneNode* root = world.CreateNode("Canvas");
    canvas = root->AddComponent<Canvas>();
    SceneNode* surf = Rect(world, "Surface", root, {0, 0}, {0, 0});
    surf->GetComponent<RectTransform>()->SetFill();
    surf->AddComponent<Image>()->color = Color::Clear();
    surface = surf->AddComponent<DragProbe>();
    SceneNode* panel = Rect(world, "Panel", root, {0, 0}, {1000, 1800});
    panel->AddComponent<AlphaGroup>()->alpha = 0.9f;
    for (int i = 0; i < 10; ++i) {
      SceneNode* row = Rect(world, "Row", panel, {0, 800.0f - 170 * i}, {960, 150});
      row->AddComponent<AlphaGroup>();
      auto* frame = row->AddComponent<Image>();
      frame->shape = ImageShape::RoundedRect;
      frame->raycastTarget = false;
      Rect(world, "Icon", row, {-380, 0}, {120, 120})->AddComponent<Image>()->shape =
          ImageShape::Star;
      auto* ring = Rect(world, "Ring", row, {-220, 0}, {110, 110})->AddComponent<Image>();
      ring->shape = ImageShape::Ring;
      ring->type = ImageType::Filled;
      ring->fillMethod = FillMethod::Radial360;
      ring->fillAmount = 0.1f * float(i);
      auto* label = Rect(world, "Label", row, {40, 0}, {360, 100})->AddComponent<Text>();
      label->text = "Item " + std::to_string(i);
      SceneNode* b = Rect(world, "Buy", row, {350, 0}, {220, 110});
      b->AddComponent<Image>()->shape = ImageShape::RoundedRect;
      auto* button = b->AddComponent<Button>();
      button->AddListener([this] { ++clicks; });
      if (i == 0) firstButton = button;
      Rect(world, "Price", b, {0, 0}, {200, 90})->AddComponent<Text>()->text = "100";
    }
    world.Tick(1.0f / 60);
  }
};

template <class Fn>
void Steady(benchmark::State& state, Fn frame) {
  frame();  // warm: every buffer grown once
  frame();
  std::size_t before = bench::AllocationCount();
  for (auto _ : state) frame();
  state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) /
                                       static_cast<double>(state.iterations());
}

void BM_Layout50Widgets(benchmark::State& state) {
  Screen s;
  Steady(state, [&] { s.canvas->Layout(); });
  state.counters["elements"] = static_cast<double>(s.canvas->Elements().size());
}
BENCHMARK(BM_Layout50Widgets)->Unit(benchmark::kMicrosecond);

// One drag step a frame: the event system hands the move to the pressed
// surface (OnDrag), and the drag then lays out and hit-tests the canvas at
// the pointer, as a drag that looks for what lies under the finger does.
void BM_DragFramePointerPhase(benchmark::State& state) {
  Screen s;
  auto& events = s.world.System<UiEventSystem>();
  Pointer().Push(PointerAction::Down, {40, 1900});
  events.PointerPhase();
  if (events.PressedHandler() != s.surface) {
    state.SkipWithError("the press did not reach the drag surface");
    return;
  }
  float x = 40;
  int misses = 0;
  int drags = s.surface->drags;
  Steady(state, [&] {
    x = x > 1000 ? 40 : x + 3;
    Pointer().Push(PointerAction::Move, {x, 1900});
    events.PointerPhase();
    if (events.HandlerAt({x, 1900}) != s.surface) ++misses;
  });
  drags = s.surface->drags - drags;
  state.counters["drags"] = benchmark::Counter(drags, benchmark::Counter::kAvgIterations);
  if (misses) state.SkipWithError("the hit-test missed the drag surface");
}
BENCHMARK(BM_DragFramePointerPhase)->Unit(benchmark::kMicrosecond);

// A full click on a button each frame: down, up, click and its listener.
void BM_ClickFramePointerPhase(benchmark::State& state) {
  Screen s;
  auto& events = s.world.System<UiEventSystem>();
  s.canvas->Layout();
  Vec2 at = s.firstButton->Node()->GetComponent<RectTransform>()->ScreenCenter();
  Steady(state, [&] {
    Pointer().Push(PointerAction::Down, at);
    Pointer().Push(PointerAction::Up, at);
    events.PointerPhase();
  });
  state.counters["clicks"] = s.clicks;
}
BENCHMARK(BM_ClickFramePointerPhase)->Unit(benchmark::kMicrosecond);

// The whole world frame with the canvas drawn on the 1080 x 1920 software
// surface (text cached), as the headless renderer runs it.
void BM_WorldFrameDrawn(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::unique_ptr<RenderDevice> device = RenderDevice::CreateOffscreen(1080, 1920);
  if (!device) {
    state.SkipWithError("no software renderer");
    return;
  }
  {
    Screen s;
    auto& render = s.world.System<RenderSystem>();
    render.SetDevice(device.get());
    Steady(state, [&] { s.world.Tick(1.0f / 60); });
    render.SetDevice(nullptr);
  }
}
BENCHMARK(BM_WorldFrameDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { bench::RunQuiet(argc, argv); }
