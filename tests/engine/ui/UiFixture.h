#pragma once
// A 540 x 960 game view with one canvas (reference 1080 x 1920, so one UI
// unit is half a pixel), and helpers to build widgets and press the pointer.
#include <vector>

#include "engine/input/Pointer.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"
#include "support/WorldFixture.h"

namespace uitest {

class UiTest : public testsupport::WorldTest {
 protected:
  void SetUp() override {
    engine::Pointer().SetScreenSize({540, 960});
    std::vector<engine::PointerEvent> stale;
    engine::Pointer().Drain(stale);
    engine::Pointer().SetState({0, 0}, false);
    canvasNode = Node("Canvas");
    canvas = canvasNode->AddComponent<engine::Canvas>();
  }

  // A rectangle centred on its anchor point (the parent's centre by default).
  engine::SceneNode* Widget(const char* name, engine::Vec2 pos, engine::Vec2 size,
                            engine::SceneNode* parent = nullptr) {
    engine::SceneNode* n = Node(name, parent ? parent : canvasNode);
    auto* rt = n->AddComponent<engine::RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return n;
  }
  engine::Image* Box(const char* name, engine::Vec2 pos, engine::Vec2 size,
                     engine::SceneNode* parent = nullptr) {
    return Widget(name, pos, size, parent)->AddComponent<engine::Image>();
  }
  engine::Button* MakeButton(const char* name, engine::Vec2 pos, engine::Vec2 size,
                             engine::SceneNode* parent = nullptr) {
    engine::Image* img = Box(name, pos, size, parent);
    return img->Node()->AddComponent<engine::Button>();
  }
  // Screen pixel of a canvas point given relative to the canvas centre.
  static engine::Vec2 Screen(engine::Vec2 fromCentre) {
    return {270 + fromCentre.x * 0.5f, 480 - fromCentre.y * 0.5f};
  }
  void Press(engine::Vec2 p) { engine::Pointer().Push(engine::PointerAction::Down, p); }
  void MoveTo(engine::Vec2 p) { engine::Pointer().Push(engine::PointerAction::Move, p); }
  void Release(engine::Vec2 p) { engine::Pointer().Push(engine::PointerAction::Up, p); }
  void Click(engine::Vec2 p) {
    Press(p);
    Release(p);
    Frames(1);
  }
  engine::UiEventSystem& Events() { return world.System<engine::UiEventSystem>(); }

  engine::SceneNode* canvasNode = nullptr;
  engine::Canvas* canvas = nullptr;
};

}  // namespace uitest
