#pragma once
// Handles to tweens and sequences living in a TweenManager. A handle is a
// slot index plus a generation: once its tween finishes or is killed it reads
// as dead, and every call on it does nothing. Handles must not outlive their
// manager.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/base/ObjectId.h"
#include "engine/tween/Ease.h"

namespace engine {

// What a tween drives. A scene object (node, component) is keyed by its
// checked id: once the object is gone its tweens are dropped unplayed, and a
// new object at the same address never matches them. Anything else (a
// material, a plain value in a test) is keyed by its address.
struct TweenTarget {
  const void* address = nullptr;
  ObjectId id;

  constexpr TweenTarget() = default;
  constexpr TweenTarget(std::nullptr_t) {}
  constexpr TweenTarget(const void* p) : address(p) {}
  constexpr TweenTarget(ObjectId object) : id(object) {}
  template <HasObjectId T>
  TweenTarget(const T* object) : id(OwnerId(object)) {}

  bool IsObject() const { return static_cast<bool>(id); }
  bool operator==(const TweenTarget&) const = default;
};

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
  // With an owner (an id, a Ref or an object pointer): the callback is
  // skipped, and dropped, once the owner is gone. Give the object whose
  // members the callback touches.
  template <class Owner>
  Self OnUpdate(std::function<void()> callback, const Owner& owner) const {
    return SetCallback(false, std::move(callback), OwnerId(owner));
  }
  template <class Owner>
  Self OnComplete(std::function<void()> callback, const Owner& owner) const {
    return SetCallback(true, std::move(callback), OwnerId(owner));
  }
  // Deactivating the target's node (or a parent of it) kills its tweens;
  // this one keeps playing through that. Destroying the target still ends it.
  Self SurviveDeactivation(bool survive = true) const;
  // Plays on real time, whatever the world's time scale: a panel shown over a paused game.
  Self IgnoreTimeScale(bool ignore = true) const;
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
  Self SetCallback(bool complete, std::function<void()> callback, ObjectId owner) const;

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
  // Skipped once the owner is gone.
  template <class Owner>
  SequenceHandle AppendCallback(std::function<void()> callback, const Owner& owner) const {
    return AppendOwnedCallback(std::move(callback), OwnerId(owner));
  }
  SequenceHandle Insert(float atTime, TweenHandle tween) const;
  // Length of one loop, without the delay.
  float Duration() const;

 private:
  friend class TweenManager;
  SequenceHandle AppendOwnedCallback(std::function<void()> callback, ObjectId owner) const;
  SequenceHandle(TweenManager* m, uint32_t index, uint32_t gen) : TweenControl(m, index, gen) {}
};

extern template class TweenControl<TweenHandle>;
extern template class TweenControl<SequenceHandle>;

}  // namespace engine
