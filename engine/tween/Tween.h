#pragma once
// Handles to tweens and sequences living in a TweenManager. A handle is a
// slot index plus a generation: once its tween finishes or is killed it reads
// as dead, and every call on it does nothing. Handles must not outlive their
// manager.
#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

namespace engine {

// What a tween belongs to (a scene node, a widget, a material): any address.
using TweenTarget = const void*;

enum class LoopType { Restart, Yoyo };

// Fast turns each Euler axis the short way (350 -> 10 turns +20);
// FastBeyond360 tweens the raw numbers.
enum class RotateMode { Fast, FastBeyond360 };

class TweenManager;
class TweenHandle;
class SequenceHandle;

// What tweens and sequences share. Setters return the handle for chaining.
template <class Self>
class TweenControl {
 public:
  // Seconds of game time before the first play; loops do not repeat it.
  Self SetDelay(float seconds) const;
  // Total plays; -1 plays for ever. Sequences loop with Restart only.
  Self SetLoops(int loops, LoopType type = LoopType::Restart) const;
  // Called after the value is set on each update that plays it.
  Self OnUpdate(std::function<void()> callback) const;
  // Called once, after the end value is set and the last loop has played.
  Self OnComplete(std::function<void()> callback) const;
  Self Pause() const;
  Self Play() const;

  // Without complete the value stays where it is and OnComplete is skipped;
  // with it the value jumps to the end and OnComplete fires.
  void Kill(bool complete = false) const;
  void Complete() const { Kill(true); }

  bool IsActive() const;
  bool IsPlaying() const;  // active and not paused
  // Seconds played after the delay, all loops together.
  float Elapsed() const;
  TweenTarget Target() const;

  bool operator==(const TweenControl& o) const = default;

 protected:
  friend class TweenManager;
  TweenControl() = default;
  TweenControl(TweenManager* manager, uint32_t index, uint32_t generation)
      : m_manager(manager), m_index(index), m_generation(generation) {}
  Self Me() const { return static_cast<const Self&>(*this); }

  TweenManager* m_manager = nullptr;
  uint32_t m_index = 0;
  uint32_t m_generation = 0;
};

class TweenHandle : public TweenControl<TweenHandle> {
 public:
  TweenHandle() = default;
  // Default when never called: OutQuad.
  TweenHandle SetEase(Ease ease, float overshootOrAmplitude = kDefaultOvershoot,
                      float period = 0.0f) const;
  // The end becomes start + end, with start read when the tween starts.
  TweenHandle SetRelative(bool relative = true) const;

 private:
  friend class TweenManager;
  TweenHandle(TweenManager* m, uint32_t index, uint32_t gen) : TweenControl(m, index, gen) {}
};

// A timeline of tweens, waits and callbacks that plays as one. Tweens placed
// in it are driven by it, not on their own. Build it before its first update:
// once it plays, further placements are refused.
class SequenceHandle : public TweenControl<SequenceHandle> {
 public:
  SequenceHandle() = default;
  // At the end of the timeline so far.
  SequenceHandle Append(TweenHandle tween) const;
  // At the start of the item placed last, running alongside it.
  SequenceHandle Join(TweenHandle tween) const;
  SequenceHandle AppendInterval(float seconds) const;
  SequenceHandle AppendCallback(std::function<void()> callback) const;
  SequenceHandle Insert(float atTime, TweenHandle tween) const;
  // Length of one loop, without the delay.
  float Duration() const;

 private:
  friend class TweenManager;
  SequenceHandle(TweenManager* m, uint32_t index, uint32_t gen) : TweenControl(m, index, gen) {}
};

extern template class TweenControl<TweenHandle>;
extern template class TweenControl<SequenceHandle>;

}  // namespace engine
