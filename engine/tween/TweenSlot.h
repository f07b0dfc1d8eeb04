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
  ObjectId callbackOwner;  // none: always called
  bool fired = false;      // callbacks only, per loop
};

// Fields an Update reads come first, so a frame touches few cache lines.
struct TweenManager::Slot {
  uint32_t generation = 1;
  SlotState state = SlotState::Free;
  SlotKind kind = SlotKind::Value;
  bool started = false;
  bool paused = false;
  bool unscaled = false;  // runs on the frame's real length, through a paused game
  bool finishedInLoop = false;  // a sequence's child that played this loop out
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  uint32_t parent = kNoSlot;  // the sequence that drives this tween
  int loops = 1;
  int dims = 1;
  // position counts seconds from the first update, delay included.
  double position = 0;
  uint64_t bornTick = 0;
  float delay = 0;
  float duration = 0;
  double invDuration = 0;  // a multiply per frame instead of a divide
  float overshoot = kDefaultOvershoot;
  float period = 0;
  // arg is the end as given; end and change are fixed when the tween starts.
  float start[4] = {};
  float end[4] = {};
  float change[4] = {};
  Setter set;
  std::function<void()> onUpdate;

  TweenTarget target;
  // Live tweens of the same scene object, oldest first (TweenManager::m_byObject).
  uint32_t prevOfTarget = kNoSlot, nextOfTarget = kNoSlot;
  ObjectId updateOwner, completeOwner;  // none: always called
  bool survivesDeactivation = false;
  uint64_t serial = 0;
  float arg[4] = {};
  bool startGiven = false;
  bool relative = false;
  RotateMode rotateMode = RotateMode::Fast;
  int punchSegments = 2;
  float elasticity = 1;
  Getter get;
  std::function<void()> onComplete;

  // Sequences.
  std::vector<SequenceEntry> entries;
  double cursor = 0;  // end of the last interval
  double lastAt = 0;  // start of the item placed last, for Join
  double sequenceDuration = 0;
  int loopsDone = 0;
};

}  // namespace engine
