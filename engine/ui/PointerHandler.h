#pragma once
// Behaviours that take the pointer implement PointerHandler, a plain
// interface beside their own base (class Card : public engine::Behaviour,
// public engine::PointerHandler). The event
// system finds the top-most raycast target under a press and sends the
// events to the first active handler on its node or above it:
// OnPointerDown at the press, OnDrag on each move while pressed, OnPointerUp
// at the release (to the same handler wherever the pointer is by then), and
// OnPointerClick after it when the release is over the same handler.
#include "engine/base/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class SceneNode;

struct PointerEventData {
  Vec2 position;             // screen pixels, origin top-left, y down
  Vec2 delta;                // movement since the previous event of this press
  Vec2 pressPosition;        // where the press began
  Ref<SceneNode> pressNode;  // the graphic's node hit by the press
  Ref<SceneNode> hitNode;    // the graphic's node under the pointer now
};

class PointerHandler {
 public:
  virtual void OnPointerDown(const PointerEventData& /*e*/) {}
  virtual void OnDrag(const PointerEventData& /*e*/) {}
  virtual void OnPointerUp(const PointerEventData& /*e*/) {}
  virtual void OnPointerClick(const PointerEventData& /*e*/) {}

 protected:
  PointerHandler() = default;
  ~PointerHandler() = default;
};

}  // namespace engine
