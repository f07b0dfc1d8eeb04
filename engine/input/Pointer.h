#pragma once
// The single pointer (mouse or finger) as the platform reports it. Backends
// push events in screen pixels of the game view; the UI's event system reads
// them at the start of the frame and sends down / drag / up to targets.
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

enum class PointerAction : std::uint8_t { Down, Move, Up };

struct PointerEvent {
  PointerAction action;
  Vec2 position;  // pixels of the game view, origin top-left, y down
};

class PointerInput {
 public:
  void Push(PointerAction action, Vec2 position) {
    m_queue.push_back({action, position});
  }
  // Moves the queued events out; the vector keeps its capacity.
  void Drain(std::vector<PointerEvent>& out) {
    out.clear();
    out.swap(m_queue);
  }
  // The latest position and whether the pointer is pressed, updated by the
  // event system as it consumes events.
  Vec2 Position() const { return m_position; }
  bool IsDown() const { return m_down; }
  void SetState(Vec2 position, bool down) {
    m_position = position;
    m_down = down;
  }
  // Size of the game view in pixels (set by the backend).
  Vec2 ScreenSize() const { return m_screen; }
  void SetScreenSize(Vec2 s) { m_screen = s; }

 private:
  std::vector<PointerEvent> m_queue;
  Vec2 m_position;
  Vec2 m_screen{540, 960};
  bool m_down = false;
};

// The process-wide pointer (one window, one finger).
PointerInput& Pointer();

}  // namespace engine
