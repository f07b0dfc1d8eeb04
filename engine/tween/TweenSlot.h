#pragma once
// Private to the tween module: one pooled slot of the TweenManager.
#include <functional>
#include <limits>
#include <variant>
#include <vector>

#include "engine/base/Math.h"
#include "engine/tween/TweenManager.h"

namespace engine {

struct TweenManager::Getter {
  std::variant<std::monostate, std::function<float()>, std::function<Vec2()>, std::function<Vec3()>,
               std::function<Color()>>
      fn;
};

struct TweenManager::Setter {
  std::variant<std::monostate, std::function<void(float)>, std::function<void(Vec2)>,
               std::function<void(Vec3)>, std::function<void(Color)>>
      fn;
};

inline constexpr uint32_t kNoSlot = std::numeric_limits<uint32_t>::max();

enum class SlotState : uint8_t { Free, Alive, Dead };
enum class SlotKind : uint8_t { Value, Rotate, Punch, Sequence };

// One item of a sequence's timeline: a tween placed in it, or a callback.
struct SequenceEntry {
  double at = 0;
  uint32_t child = kNoSlot;
  uint32_t childGeneration = 0;
  std::function<void()> callback;
  bool fired = false;  // callbacks only, per loop
};

struct TweenManager::Slot {
  uint32_t generation = 1;
  SlotState state = SlotState::Free;
  SlotKind kind = SlotKind::Value;
  TweenTarget target = nullptr;
  uint64_t bornTick = 0;
  uint64_t serial = 0;

  // Timing. position counts seconds from the first update, delay included.
  float delay = 0;
  float duration = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  double position = 0;
  bool started = false;
  bool paused = false;
  bool finishedInLoop = false;  // a sequence's child that played this loop out

  // Value tweens. arg is the end as given; end and change are fixed at start.
  int dims = 1;
  bool startGiven = false;
  bool relative = false;
  RotateMode rotateMode = RotateMode::Fast;
  Ease ease = Ease::OutQuad;
  float overshoot = kDefaultOvershoot;
  float period = 0;
  float start[4] = {};
  float arg[4] = {};
  float end[4] = {};
  float change[4] = {};
  int punchSegments = 2;
  float elasticity = 1;

  Getter get;
  Setter set;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;

  // Sequences. Children point back at their sequence through parent.
  uint32_t parent = kNoSlot;
  std::vector<SequenceEntry> entries;
  double cursor = 0;  // end of the last interval
  double lastAt = 0;  // start of the item placed last, for Join
  double sequenceDuration = 0;
  int loopsDone = 0;
};

}  // namespace engine
