#pragma once
// The pointer event system. At the start of each frame it drains the
// platform's pointer queue (engine::Pointer()), and for each event finds the
// top-most raycast target under the pointer across every canvas (higher
// sortOrder first, then draw order) and sends down / drag / up / click to the
// first active PointerHandler on the target's node or above it (see
// PointerHandler.h). Engine::Pointer().Position() follows each event as it
// is handled, so a handler can read the pointer as well as the event data.
#include <vector>

#include "engine/input/Pointer.h"
#include "engine/scene/World.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Button;
class Canvas;
struct UiElement;

class UiEventSystem : public WorldSystem {
 public:
  explicit UiEventSystem(World& world) : WorldSystem(world) {}

  void PointerPhase() override;
  // Handles one event now, as the frame would (bots and tests).
  void Handle(const PointerEvent& e);

  struct Hit {
    Canvas* canvas = nullptr;
    const UiElement* element = nullptr;
  };
  // Lays every canvas out and finds the top-most target under the point.
  bool Raycast(Vec2 screen, Hit& out);
  // The handler a press at this point would reach, or nullptr.
  PointerHandler* HandlerAt(Vec2 screen);
  static PointerHandler* HandlerFor(SceneNode* node);
  // The top-most active, interactable button marked defaultButton that a
  // tap on its middle would press (nothing covers it), or nullptr; what
  // Space or Enter presses.
  Button* DefaultButton();

  bool IsPressed() const { return m_down; }
  PointerHandler* PressedHandler() const { return dynamic_cast<PointerHandler*>(m_press.Get()); }
  const std::vector<Canvas*>& Canvases() const { return m_canvases; }

  void Register(Canvas* canvas);
  void Unregister(Canvas* canvas);

 private:
  void Down(Vec2 p);
  void Move(Vec2 p);
  void Up(Vec2 p, bool click);
  void SortCanvases();
  PointerEventData Data(Vec2 p) const;
  // The handler's behaviour, when it is active and enabled.
  static Behaviour* Usable(PointerHandler* h);

  std::vector<Canvas*> m_canvases;  // registration order; canvases leave before systems
  std::vector<Canvas*> m_order;     // top-most first
  std::vector<PointerEvent> m_events;
  Ref<Behaviour> m_press;  // the pressed handler's behaviour
  Ref<SceneNode> m_pressNode;
  Vec2 m_pressPosition, m_last;
  bool m_down = false;
};

}  // namespace engine
