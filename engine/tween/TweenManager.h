#pragma once
// Owns every running tween and sequence and advances them with game time.
// Slots live in a reused pool of fixed pages that never move, so a steady
// Update allocates nothing and callables run in place; the std::function
// costs are paid when a tween is created.
//
// Callbacks (getters, setters, OnUpdate, OnComplete, sequence callbacks) may
// create tweens and kill any tween, their own included, or a whole target. A
// tween created during Update first advances on the next Update.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Tween from the value the getter gives when the tween starts (after its
  // delay) to end.
  TweenHandle To(TweenTarget target, std::function<float()> get, std::function<void(float)> set,
                 float end, float duration);
  TweenHandle To(TweenTarget target, std::function<Vec2()> get, std::function<void(Vec2)> set,
                 Vec2 end, float duration);
  TweenHandle To(TweenTarget target, std::function<Vec3()> get, std::function<void(Vec3)> set,
                 Vec3 end, float duration);
  TweenHandle To(TweenTarget target, std::function<Color()> get, std::function<void(Color)> set,
                 Color end, float duration);

  // Setter only, with both ends given.
  TweenHandle FromTo(TweenTarget target, std::function<void(float)> set, float start, float end,
                     float duration);
  TweenHandle FromTo(TweenTarget target, std::function<void(Vec2)> set, Vec2 start, Vec2 end,
                     float duration);
  TweenHandle FromTo(TweenTarget target, std::function<void(Vec3)> set, Vec3 start, Vec3 end,
                     float duration);
  TweenHandle FromTo(TweenTarget target, std::function<void(Color)> set, Color start, Color end,
                     float duration);

  // Euler angles in degrees. Fast turns each axis the short way and lands on
  // endEuler exactly; FastBeyond360 tweens the raw numbers.
  TweenHandle RotateTo(TweenTarget target, std::function<Vec3()> getEuler,
                       std::function<void(Vec3)> setEuler, Vec3 endEuler, float duration,
                       RotateMode mode = RotateMode::Fast);

  // Shakes the value about its start by punch: max(2, vibrato * duration)
  // segments, offsets alternating and shrinking to 0, so it ends where it
  // started. Each segment uses the tween's ease.
  TweenHandle Punch(TweenTarget target, std::function<Vec3()> get, std::function<void(Vec3)> set,
                    Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);

  SequenceHandle Sequence(TweenTarget target);

  // Advances every live tween by dt seconds of game time, and those that ignore the time
  // scale (a panel over a paused game) by unscaledDt, the frame's real length.
  void Update(float dt) { Update(dt, dt); }
  void Update(float dt, float unscaledDt);

  // Kills every tween and sequence of target, tweens inside sequences
  // included; with complete they jump to their end and fire OnComplete.
  // Returns how many were running.
  int Kill(TweenTarget target, bool complete = false);
  bool IsTweening(TweenTarget target) const;
  // Kills (without completing) the tweens of a scene object, except those
  // that survive deactivation. The scene calls it for each object of a
  // subtree that goes inactive.
  int KillDeactivated(ObjectId object);
  // Live tweens whose target is a scene object: none, and a deactivated
  // subtree need not be walked.
  std::size_t ObjectTweenCount() const { return m_objectLive; }

  // Live tweens and sequences (tweens inside sequences count too).
  std::size_t ActiveCount() const { return m_live; }
  // Kills everything without completing.
  void Clear();

 private:
  template <class>
  friend class TweenControl;
  friend class TweenHandle;
  friend class SequenceHandle;

  struct Slot;
  struct Getter;
  struct Setter;
  enum class PlaceKind { Append, Join, Insert, Interval, Callback };
  struct ActiveRef {
    uint32_t index;
    uint32_t generation;
  };
  class BusyScope;

  Slot& At(uint32_t index);
  const Slot& At(uint32_t index) const;
  Slot* Live(uint32_t index, uint32_t generation);
  const Slot* Live(uint32_t index, uint32_t generation) const;
  uint32_t Allocate(TweenTarget target);
  void MarkDead(uint32_t index);
  void Release(uint32_t index);
  void LinkTarget(uint32_t index);
  void UnlinkTarget(uint32_t index);
  void FlushReleases();

  TweenHandle MakeValue(TweenTarget target, Getter&& get, Setter&& set, const float* start,
                        const float* end, float duration);

  bool AdvanceTween(uint32_t index, double position);
  void StartTween(uint32_t index);
  void ApplyTween(uint32_t index, double fraction);
  void FinishTween(uint32_t index);
  void FinishChildNow(uint32_t index);
  void CompleteSlot(uint32_t index);
  void KillSlot(uint32_t index, uint32_t generation, bool complete);

  void AdvanceSequence(uint32_t index, double position);
  void ProcessEntries(uint32_t index, double time, bool loopEnd);
  void RestartSequence(uint32_t index);
  void CompleteSequence(uint32_t index);
  double SequenceDuration(uint32_t index) const;
  void Place(uint32_t seq, uint32_t seqGeneration, PlaceKind kind, double at, TweenHandle tween,
             std::function<void()> callback, ObjectId callbackOwner = {});

  void CallUpdate(uint32_t index);
  void CallComplete(uint32_t index);
  bool ReadValue(uint32_t index, float* out);
  void WriteValue(uint32_t index, const float* value);

  static constexpr uint32_t kPageBits = 7;
  static constexpr uint32_t kPageSize = 1u << kPageBits;
  std::vector<std::unique_ptr<Slot[]>> m_pages;
  uint32_t m_slotCount = 0;
  std::vector<uint32_t> m_free;
  std::vector<uint32_t> m_pending;  // dead slots released once no callback runs
  std::vector<ActiveRef> m_active;  // creation order
  // Per scene object (by its id's index): first and last of its live tweens,
  // so killing an object's tweens costs its own tweens, not all of them.
  struct TargetList {
    uint32_t first, last;
  };
  std::vector<TargetList> m_byObject;
  std::size_t m_objectLive = 0;
  // Tweens a Kill is working through (nested Kills stack theirs on top).
  std::vector<ActiveRef> m_killScratch;
  uint64_t m_tick = 0;
  uint64_t m_serial = 0;
  int m_busy = 0;
  std::size_t m_live = 0;
};

}  // namespace engine
