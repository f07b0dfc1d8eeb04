/*
 * Runs a pool of generation-checked slots, each holding one tween or sequence, and moves them
 * forward by frame time. Creation takes a slot, links it to its target and lists it as active;
 * Update then walks that list, turns elapsed time into a fraction, eases it and passes the value
 * to the setter. User code can kill or create tweens in the middle of this, so liveness is checked
 * again after it returns. Death has two steps: MarkDead takes a slot out of play at once, while
 * its callables are destroyed and its index reused only when the outermost BusyScope closes.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/tween/TweenMath.h"
#include "engine/tween/TweenSlot.h"

namespace engine {

// Slots that die while a callback may still run keep their functions until
// the outermost manager call returns; only then are they released for reuse.
class TweenManager::BusyScope {
 public:
  explicit BusyScope(TweenManager& m) : m_manager(m) { ++m_manager.m_busy; }
  ~BusyScope() {
    // Scopes nest: a Kill made inside an OnUpdate takes the count from 1 to 2 and back to 1, so
    // nothing is released until the scope of Update itself ends.
    if (--m_manager.m_busy == 0) m_manager.FlushReleases();
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  TweenManager& m_manager;
};

namespace {

// The component order must match the one WriteValue uses to rebuild the value; callers pass a
// buffer of four floats, so the widest type fits.
void Pack(float v, float* out) { out[0] = v; }
void Pack(Vec2 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
}
void Pack(Vec3 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
void Pack(Color v, float* out) {
  out[0] = v.r;
  out[1] = v.g;
  out[2] = v.b;
  out[3] = v.a;
}

// Final fraction of a tween's time: the end, or the start after an even
// number of yoyo plays.
double FinalFraction(int loops, LoopType type) {
  // Four yoyo plays end back at the start (0) and three end at the far end (1). A loop count of
  // zero or less means endless here and counts as ending at 1.
  if (loops > 0 && type == LoopType::Yoyo && loops % 2 == 0) return 0;
  return 1;
}

}  // namespace

// Defined here rather than in the header because the page vector owns arrays of Slot, which is an
// incomplete type there and can only be destroyed where it is complete.
TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

// ---- pool ------------------------------------------------------------------

TweenManager::Slot& TweenManager::At(uint32_t index) {
  // The high bits pick the page and the low seven bits the place in it: index 300 is page 2, place
  // 44. There is no range check, so the index must be below m_slotCount.
  return m_pages[index >> kPageBits][index & (kPageSize - 1)];
}

const TweenManager::Slot& TweenManager::At(uint32_t index) const {
  return m_pages[index >> kPageBits][index & (kPageSize - 1)];
}

// Turns an index and generation into a slot, or null when the index is out of range, the slot was
// reused since, or it is dead and awaiting release. A pointer from before a callback should not be
// relied on as alive after it; ask again.
TweenManager::Slot* TweenManager::Live(uint32_t index, uint32_t generation) {
  if (index >= m_slotCount) return nullptr;
  Slot& s = At(index);
  return (s.generation == generation && s.state == SlotState::Alive) ? &s : nullptr;
}

const TweenManager::Slot* TweenManager::Live(uint32_t index, uint32_t generation) const {
  return const_cast<TweenManager*>(this)->Live(index, generation);
}

uint32_t TweenManager::Allocate(TweenTarget target) {
  uint32_t index;
  if (!m_free.empty()) {
    index = m_free.back();
    m_free.pop_back();
  } else {
    // Grow the side lists with the pool, so killing and releasing during a
    // steady Update never has to allocate.
    if (m_slotCount == m_pages.size() * kPageSize) {
      m_pages.push_back(std::make_unique<Slot[]>(kPageSize));
      std::size_t cap = m_pages.size() * kPageSize;
      m_free.reserve(cap);
      m_pending.reserve(cap);
    }
    index = m_slotCount++;
  }
  Slot& s = At(index);
  Slot fresh;
  // The generation has to outlive the reset, or references to the slot's former tween would match
  // the new one.
  fresh.generation = s.generation;
  fresh.entries = std::move(s.entries);  // keeps its capacity
  fresh.entries.clear();
  s = std::move(fresh);
  s.state = SlotState::Alive;
  s.target = target;
  // Update raises m_tick before its loop, so a tween born during an update carries the current
  // tick and is skipped, while one born between updates carries an older tick and runs next time.
  s.bornTick = m_tick;
  s.serial = ++m_serial;
  ++m_live;
  // Needs the target set above, since the link goes into that target's list.
  LinkTarget(index);

  // Trims stale references left by tweens killed between updates: with 10 live, the list is
  // trimmed once it holds more than 84. This must not happen while busy, because Update is then
  // walking the list by position and would skip entries.
  if (m_busy == 0 && m_active.size() > 2 * m_live + 64) {
    std::erase_if(m_active, [this](ActiveRef r) { return !Live(r.index, r.generation); });
  }
  m_active.push_back({index, s.generation});
  return index;
}

// Takes a slot out of play without running callbacks. Calling it twice is harmless, because a slot
// that is not alive returns at once and so enters m_pending only once. Callers hold a BusyScope,
// whose end does the release.
void TweenManager::MarkDead(uint32_t index) {
  Slot& s = At(index);
  if (s.state != SlotState::Alive) return;
  s.state = SlotState::Dead;
  --m_live;
  UnlinkTarget(index);
  m_pending.push_back(index);
  // Children die with their sequence, as Update leaves any slot with a parent alone and nothing
  // else would drive them.
  if (s.kind == SlotKind::Sequence) {
    for (std::size_t k = 0; k < At(index).entries.size(); ++k) {
      const SequenceEntry& e = At(index).entries[k];
      if (e.child != kNoSlot && Live(e.child, e.childGeneration)) MarkDead(e.child);
    }
  }
}

// Appends to the tail, so a target's list stays in creation order. Lists are keyed by the id's
// index alone, so ids sharing an index share a list and readers must compare the full target or
// id.
void TweenManager::LinkTarget(uint32_t index) {
  Slot& s = At(index);
  s.prevOfTarget = s.nextOfTarget = kNoSlot;
  if (!s.target.IsObject()) return;
  const uint32_t key = s.target.id.index;
  // Grows by half again plus 64, so key 100 makes 214 lists and rising ids do not resize each
  // time.
  if (key >= m_byObject.size()) m_byObject.resize(key + key / 2 + 64, {kNoSlot, kNoSlot});
  TargetList& list = m_byObject[key];
  if (list.last == kNoSlot) {
    list.first = index;
  } else {
    At(list.last).nextOfTarget = index;
    s.prevOfTarget = list.last;
  }
  list.last = index;
  ++m_objectLive;
}

void TweenManager::UnlinkTarget(uint32_t index) {
  Slot& s = At(index);
  if (!s.target.IsObject()) return;
  TargetList& list = m_byObject[s.target.id.index];
  if (s.prevOfTarget == kNoSlot)
    list.first = s.nextOfTarget;
  else
    At(s.prevOfTarget).nextOfTarget = s.nextOfTarget;
  if (s.nextOfTarget == kNoSlot)
    list.last = s.prevOfTarget;
  else
    At(s.nextOfTarget).prevOfTarget = s.prevOfTarget;
  // With its links cleared, a dead slot leads nowhere, so a walk over the list cannot continue
  // from a slot that was just killed.
  s.prevOfTarget = s.nextOfTarget = kNoSlot;
  --m_objectLive;
}

void TweenManager::Release(uint32_t index) {
  Slot& s = At(index);
  // Destroying these may run code that calls back in. The slot is still Dead and not yet in
  // m_free, so it can be neither found alive nor handed out half cleared.
  s.get.fn = std::monostate{};
  s.set.fn = std::monostate{};
  s.onUpdate = nullptr;
  s.onComplete = nullptr;
  s.entries.clear();
  s.state = SlotState::Free;
  // Makes earlier references to this slot stale; on wrap-around 0 is skipped.
  if (++s.generation == 0) s.generation = 1;
  m_free.push_back(index);
}

void TweenManager::FlushReleases() {
  // Destroying a callable runs the destructors of what it captured, which may
  // call back in and kill more: those join this same pass.
  ++m_busy;
  // Loops by index and rereads the size because m_pending can grow during the pass. The raised
  // m_busy stops a nested scope from reaching zero and starting a second pass over the same list.
  for (std::size_t k = 0; k < m_pending.size(); ++k) Release(m_pending[k]);
  m_pending.clear();
  --m_busy;
}

// ---- user code -------------------------------------------------------------
// Slots never move and a dead slot keeps its callables until the outermost
// call returns, so getters and setters run in place. OnUpdate and OnComplete
// are moved out while they run, since a handle may replace them from inside
// their own call; they go back only if the slot lives and got no new one.

void TweenManager::CallUpdate(uint32_t index) {
  Slot& s = At(index);
  if (!s.onUpdate) return;
  if (s.updateOwner && !IsAlive(s.updateOwner)) {
    s.onUpdate = nullptr;  // its owner is gone: dropped for good
    return;
  }
  uint32_t gen = s.generation;
  std::function<void()> fn = std::exchange(s.onUpdate, nullptr);
  fn();
  if (Slot* again = Live(index, gen); again && !again->onUpdate) again->onUpdate = std::move(fn);
}

// A top-level tween is already dead when this runs, so its callback is not put back. A child in a
// sequence is still alive and gets it back for the next loop.
void TweenManager::CallComplete(uint32_t index) {
  Slot& s = At(index);
  if (!s.onComplete) return;
  if (s.completeOwner && !IsAlive(s.completeOwner)) {
    s.onComplete = nullptr;
    return;
  }
  uint32_t gen = s.generation;
  std::function<void()> fn = std::exchange(s.onComplete, nullptr);
  fn();
  if (Slot* again = Live(index, gen); again && !again->onComplete) {
    again->onComplete = std::move(fn);
  }
}

// Returns false and leaves out untouched when there is no getter or it is empty.
bool TweenManager::ReadValue(uint32_t index, float* out) {
  bool read = false;
  std::visit(
      [&](auto& f) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(f)>, std::monostate>) {
          if (f) {
            Pack(f(), out);
            read = true;
          }
        }
      },
      At(index).get.fn);
  return read;
}

void TweenManager::WriteValue(uint32_t index, const float* v) {
  auto& fn = At(index).set.fn;
  // The variant index equals the number of components; index 0 holds no setter and writes nothing.
  switch (fn.index()) {
    case 1:
      if (auto& f = std::get<1>(fn)) f(v[0]);
      break;
    case 2:
      if (auto& f = std::get<2>(fn)) f(Vec2{v[0], v[1]});
      break;
    case 3:
      if (auto& f = std::get<3>(fn)) f(Vec3{v[0], v[1], v[2]});
      break;
    case 4:
      if (auto& f = std::get<4>(fn)) f(Color{v[0], v[1], v[2], v[3]});
      break;
    default:
      break;
  }
}

// ---- creation --------------------------------------------------------------

TweenHandle TweenManager::MakeValue(TweenTarget target, Getter&& get, Setter&& set,
                                    const float* start, const float* end, float duration) {
  uint32_t index = Allocate(target);
  Slot& s = At(index);
  s.kind = SlotKind::Value;
  s.dims = static_cast<int>(set.fn.index());  // 1..4 components, in variant order
  // A negative or NaN duration fails the comparison and becomes 0, and the inverse is then 0 too,
  // which avoids a division by zero.
  s.duration = duration > 0 ? duration : 0;
  s.invDuration = s.duration > 0 ? 1.0 / s.duration : 0;
  s.get = std::move(get);
  s.set = std::move(set);
  // Only the raw argument is stored; StartTween works out the real end, once the start value and
  // the relative flag are known.
  for (int c = 0; c < s.dims; ++c) s.arg[c] = end[c];
  if (start) {
    s.startGiven = true;
    for (int c = 0; c < s.dims; ++c) s.start[c] = start[c];
  }
  return TweenHandle(this, index, s.generation);
}

#define BRAWNIX_TWEEN_TO(T)                                                                        \
  TweenHandle TweenManager::To(TweenTarget target, std::function<T()> get,                         \
                               std::function<void(T)> set, T end, float duration) {                \
    float e[4];                                                                                    \
    Pack(end, e);                                                                                  \
    return MakeValue(target, Getter{std::move(get)}, Setter{std::move(set)}, nullptr, e,           \
                     duration);                                                                    \
  }                                                                                                \
  TweenHandle TweenManager::FromTo(TweenTarget target, std::function<void(T)> set, T start, T end, \
                                   float duration) {                                               \
    float s[4], e[4];                                                                              \
    Pack(start, s);                                                                                \
    Pack(end, e);                                                                                  \
    return MakeValue(target, Getter{}, Setter{std::move(set)}, s, e, duration);                    \
  }

BRAWNIX_TWEEN_TO(float)
BRAWNIX_TWEEN_TO(Vec2)
BRAWNIX_TWEEN_TO(Vec3)
BRAWNIX_TWEEN_TO(Color)
#undef BRAWNIX_TWEEN_TO

TweenHandle TweenManager::RotateTo(TweenTarget target, std::function<Vec3()> getEuler,
                                   std::function<void(Vec3)> setEuler, Vec3 endEuler,
                                   float duration, RotateMode mode) {
  TweenHandle h = To(target, std::move(getEuler), std::move(setEuler), endEuler, duration);
  Slot& s = At(h.m_index);
  // Changing the kind after creation works because nothing is read or applied before the tween
  // first advances.
  s.kind = SlotKind::Rotate;
  s.rotateMode = mode;
  return h;
}

TweenHandle TweenManager::Punch(TweenTarget target, std::function<Vec3()> get,
                                std::function<void(Vec3)> set, Vec3 punch, float duration,
                                int vibrato, float elasticity) {
  TweenHandle h = To(target, std::move(get), std::move(set), punch, duration);
  Slot& s = At(h.m_index);
  s.kind = SlotKind::Punch;
  // Uses the cleaned duration: 0.5 seconds at vibrato 10 gives 5 segments. The punch vector itself
  // sits in arg.
  s.punchSegments = tweenmath::PunchSegments(s.duration, vibrato);
  s.elasticity = elasticity > 0 ? elasticity : 0;
  return h;
}

// ---- playing a tween -------------------------------------------------------

void TweenManager::StartTween(uint32_t index) {
  uint32_t gen = At(index).generation;
  At(index).started = true;
  if (!At(index).startGiven) {
    float v[4] = {};
    ReadValue(index, v);
    // The getter is user code and may have killed this tween. Without a getter the start stays at
    // zero.
    if (!Live(index, gen)) return;
    std::copy(v, v + 4, At(index).start);
  }
  Slot& s = At(index);
  for (int c = 0; c < s.dims; ++c) {
    if (s.kind == SlotKind::Punch) {
      s.end[c] = s.start[c];  // a punch ends where it began
      continue;
    }
    // From a start of 3 with argument 5, a relative tween ends at 8 with a change of 5; an
    // absolute one ends at 5 with a change of 2.
    s.end[c] = s.relative ? s.start[c] + s.arg[c] : s.arg[c];
    s.change[c] = s.end[c] - s.start[c];
    if (s.kind == SlotKind::Rotate && s.rotateMode == RotateMode::Fast && !s.relative) {
      // From 350 to 10 degrees the change becomes +20 instead of -340, while end keeps the 10 that
      // was asked for.
      s.change[c] = tweenmath::ShortestAngleDelta(s.start[c], s.end[c]);
    }
  }
}

void TweenManager::ApplyTween(uint32_t index, double fraction) {
  const Slot& s = At(index);
  float v[4] = {};
  if (s.kind == SlotKind::Punch) {
    Vec3 offset = tweenmath::PunchOffsetAt({s.arg[0], s.arg[1], s.arg[2]}, s.punchSegments,
                                           s.elasticity, fraction, s.ease, s.overshoot, s.period);
    v[0] = s.start[0] + offset.x;
    v[1] = s.start[1] + offset.y;
    v[2] = s.start[2] + offset.z;
  } else {
    float eased = EaseValue(s.ease, static_cast<float>(fraction), s.overshoot, s.period);
    for (int c = 0; c < s.dims; ++c) {
      // Taking end itself at full ease avoids rounding error and, for a short-way turn from 350 to
      // 10, writes 360 halfway but 10 at the finish rather than 370.
      v[c] = eased == 1.0f ? s.end[c] : s.start[c] + s.change[c] * eased;
    }
  }
  WriteValue(index, v);
}

bool TweenManager::AdvanceTween(uint32_t index, double position) {
  uint32_t gen = At(index).generation;
  if (At(index).target.IsObject() && !IsAlive(At(index).target.id)) {
    MarkDead(index);  // a sequence's tween whose object is gone
    return false;
  }
  // The position is absolute and includes the delay; Update passes the old position plus the step,
  // a sequence its own time less the entry's offset.
  At(index).position = position;
  if (position < At(index).delay) return false;
  if (!At(index).started) {
    StartTween(index);
    if (!Live(index, gen)) return false;
  }
  const Slot& s = At(index);
  double local = position - s.delay;
  double fraction;
  bool done = false;
  // With delay 1, duration 2 and 3 loops, position 7 gives a local time of 6 and finishes. A large
  // step past the end lands here as well, so the final value is still written.
  if (s.loops > 0 && local >= static_cast<double>(s.duration) * s.loops) {
    done = true;  // a zero duration lands here at once
    fraction = FinalFraction(s.loops, s.loopType);
  } else if (s.duration <= 0) {
    fraction = 1;  // endless and instant: it sits on its end
  } else {
    // At local time 2.5 with duration 2, plays is 1.25: loop 1, a quarter through. Yoyo runs odd
    // loops backwards, giving 0.75; otherwise it is 0.25.
    double plays = local * s.invDuration;
    auto loop = static_cast<int64_t>(plays);
    double u = plays - static_cast<double>(loop);
    bool back = s.loopType == LoopType::Yoyo && (loop & 1) != 0;
    fraction = back ? 1 - u : u;
  }
  ApplyTween(index, fraction);
  if (!Live(index, gen)) return false;
  CallUpdate(index);
  if (!Live(index, gen)) return false;
  if (done) FinishTween(index);
  return done;
}

void TweenManager::FinishTween(uint32_t index) {
  Slot& s = At(index);
  if (s.parent == kNoSlot) {
    MarkDead(index);  // dead first: OnComplete may kill its target again
  } else {
    // The slot stays alive but is passed over by its sequence until RestartSequence clears the
    // flag.
    s.finishedInLoop = true;  // its sequence may play it again next loop
  }
  CallComplete(index);
}

void TweenManager::FinishChildNow(uint32_t index) {
  uint32_t gen = At(index).generation;
  if (!At(index).started) {
    StartTween(index);
    if (!Live(index, gen)) return;
  }
  const Slot& s = At(index);
  // Jumps to the final value whatever the delay or time left, without calling OnUpdate.
  ApplyTween(index, FinalFraction(s.loops, s.loopType));
  if (!Live(index, gen)) return;
  FinishTween(index);
}

void TweenManager::CompleteSlot(uint32_t index) {
  if (At(index).kind == SlotKind::Sequence) {
    CompleteSequence(index);
    return;
  }
  uint32_t gen = At(index).generation;
  if (!At(index).started) {
    StartTween(index);
    if (!Live(index, gen)) return;
  }
  // A child that already finished in this loop has written its end and fired OnComplete, so it
  // only needs to die.
  bool fire = !At(index).finishedInLoop;
  if (fire) {
    const Slot& s = At(index);
    ApplyTween(index, FinalFraction(s.loops, s.loopType));
    if (!Live(index, gen)) return;
  }
  // Unlike FinishTween this kills a child too, so its sequence goes on without it.
  MarkDead(index);
  if (fire) CallComplete(index);
}

void TweenManager::KillSlot(uint32_t index, uint32_t generation, bool complete) {
  BusyScope busy(*this);
  if (!Live(index, generation)) return;
  if (complete) {
    CompleteSlot(index);
  } else {
    MarkDead(index);
  }
}

// ---- the frame -------------------------------------------------------------

void TweenManager::Update(float dt, float unscaledDt) {
  if (m_busy > 0) {
    Log::Warning("TweenManager::Update called from a tween callback; ignored");
    return;
  }
  BusyScope busy(*this);
  ++m_tick;
  double step = (dt > 0 && std::isfinite(dt)) ? dt : 0;  // no NaN, no running backwards
  double realStep = (unscaledDt > 0 && std::isfinite(unscaledDt)) ? unscaledDt : 0;
  // Fixed before the loop, so tweens added by callbacks are not visited.
  std::size_t count = m_active.size();
  for (std::size_t k = 0; k < count; ++k) {
    // Copied, because a callback that creates a tween may reallocate m_active.
    ActiveRef ref = m_active[k];
    Slot* s = Live(ref.index, ref.generation);
    // Tweens in a sequence are its to drive; tweens made during this update
    // wait for the next.
    if (!s || s->parent != kNoSlot || s->paused || s->bornTick == m_tick) continue;
    if (s->target.IsObject() && !IsAlive(s->target.id)) {
      MarkDead(ref.index);  // its object is gone: its getter and setter must not run
      continue;
    }
    const double by = s->unscaled ? realStep : step;
    if (s->kind == SlotKind::Sequence) {
      AdvanceSequence(ref.index, s->position + by);
    } else {
      AdvanceTween(ref.index, s->position + by);
    }
  }
  std::erase_if(m_active, [this](ActiveRef r) { return !Live(r.index, r.generation); });
}

int TweenManager::Kill(TweenTarget target, bool complete) {
  BusyScope busy(*this);
  // Only what runs now: OnComplete may start new tweens on the same target.
  // The matches are listed first, in creation order: completing one may kill
  // or start others.
  const std::size_t from = m_killScratch.size();
  if (target.IsObject()) {
    if (target.id.index < m_byObject.size())
      for (uint32_t i = m_byObject[target.id.index].first; i != kNoSlot; i = At(i).nextOfTarget)
        if (At(i).target == target) m_killScratch.push_back({i, At(i).generation});
  } else {
    for (ActiveRef r : m_active)
      if (const Slot* s = Live(r.index, r.generation); s && s->target == target)
        m_killScratch.push_back(r);
  }
  const std::size_t to = m_killScratch.size();
  const int count = static_cast<int>(to - from);
  for (std::size_t k = from; k < to; ++k) {
    // Copied, since a nested Kill may reallocate the scratch list while this entry is being
    // completed.
    const ActiveRef ref = m_killScratch[k];
    if (!Live(ref.index, ref.generation)) continue;  // a sequence that went before took it
    if (complete) {
      CompleteSlot(ref.index);
    } else {
      MarkDead(ref.index);
    }
  }
  m_killScratch.resize(from);
  return count;
}

int TweenManager::KillDeactivated(ObjectId object) {
  if (!object || object.index >= m_byObject.size()) return 0;
  BusyScope busy(*this);
  int count = 0;
  // Killing without completing calls nothing back; a sequence takes its own
  // tweens with it, so the next one is read again after each kill.
  uint32_t i = m_byObject[object.index].first;
  while (i != kNoSlot) {
    Slot& s = At(i);
    // Survivors and other ids sharing the index are stepped over. Each kill unlinks its slot, so
    // starting again from the head still ends.
    if (s.target.id != object || s.survivesDeactivation) {
      i = s.nextOfTarget;
      continue;
    }
    MarkDead(i);
    ++count;
    i = m_byObject[object.index].first;  // restart: the list changed under us
  }
  return count;
}

bool TweenManager::IsTweening(TweenTarget target) const {
  // Looks through the whole pool, so it also finds paused tweens, ones still in their delay and
  // ones inside sequences.
  for (uint32_t i = 0; i < m_slotCount; ++i) {
    const Slot& s = At(i);
    if (s.state == SlotState::Alive && s.target == target) return true;
  }
  return false;
}

void TweenManager::Clear() {
  BusyScope busy(*this);
  // Free and dead slots, including children already taken by their sequence, are ignored by
  // MarkDead. Callables are destroyed when the scope closes, or later if a callback made this
  // call.
  for (uint32_t i = 0; i < m_slotCount; ++i) MarkDead(i);
}

}  // namespace engine
