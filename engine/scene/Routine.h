#pragma once
// Routines: timed sequences written as C++20 coroutines, owned by one
// behaviour.
//
//   engine::Routine Soul::IEFade(float seconds) {
//     co_await engine::WaitForSeconds(seconds);
//     ...
//   }
//   StartRoutine(IEFade(0.5f));
//
// Starting runs the routine to its first wait at once. A routine ends when
// its body returns, when it is stopped by handle, or when its owner's node
// is deactivated or destroyed; then it is destroyed without resuming.
// Parameters are taken by value (Refs, not references): the caller's frame
// is long gone when the routine resumes.
//
// A member routine knows the object it is a member of: started on another
// behaviour it is bound to its own object instead (see Behaviour::
// StartRoutine), so its `this` can never outlive it.
//
// Besides the timed waits a routine can wait for events: RunChild (a routine
// started from this one, stopped with it), WaitForRoutine, WaitForTween,
// a Signal (Signal.h) and the animator's states and events
// (engine/anim/AnimationAwait.h). Such waits resume at the next of the
// frame's resume points after the event: after each physics step, after
// Update, after the tweens, after the animation, and after LateUpdate.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"

namespace engine {

class RoutineScheduler;

enum class WaitKind : std::uint8_t {
  None,
  Seconds,
  NextFrame,
  FixedStep,
  EndOfFrame,
  Predicate,
  Condition
};

// Coroutine frames come from free lists by size, so starting a routine in play
// allocates nothing once one of the same size has run and ended. Sanitizer
// builds use the plain heap, which keeps use-after-free checks on frames.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;

class Routine {
 public:
  struct promise_type {
    static void* operator new(std::size_t size) { return AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      FreeRoutineFrame(frame, size);
    }

    RoutineScheduler* scheduler = nullptr;
    std::uint32_t slot = 0;
    ObjectId self;  // the object this routine is a member of, if any

    promise_type() = default;
    // A member coroutine sees its object as the first argument.
    template <class Self, class... Args>
    promise_type(Self& object, Args&...) {
      if constexpr (std::is_base_of_v<Object, std::remove_cvref_t<Self>>) self = object.Id();
    }
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : m_handle(h) {}
  Routine(Routine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // The object whose member function this routine is, or none.
  ObjectId BoundObject() const { return m_handle ? m_handle.promise().self : ObjectId{}; }
  explicit operator bool() const { return static_cast<bool>(m_handle); }

  Handle Release() {
    Handle h = m_handle;
    m_handle = {};
    return h;
  }

 private:
  Handle m_handle;
};

// Names one started routine; reads as not running once it has ended.
struct RoutineHandle {
  RoutineScheduler* scheduler = nullptr;
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }
  bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
void SuspendOn(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()>* predicate);
// Suspends until ready(context) holds at one of the frame's resume points.
// context is the awaiter, which lives in the routine's frame while it waits.
using ReadyFn = bool (*)(const void* context);
void SuspendUntil(Routine::Handle h, ReadyFn ready, const void* context);
}  // namespace detail

// Waits this many seconds of game time; a zero wait still resumes on a later frame.
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    detail::SuspendOn(h, WaitKind::Seconds, seconds, nullptr);
  }
  void await_resume() const noexcept {}
};

// Resumes on the next frame, after the behaviours' updates.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { detail::SuspendOn(h, WaitKind::NextFrame, 0, nullptr); }
  void await_resume() const noexcept {}
};

// Resumes after the next physics step.
struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { detail::SuspendOn(h, WaitKind::FixedStep, 0, nullptr); }
  void await_resume() const noexcept {}
};

// Resumes at the end of this frame, after rendering.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { detail::SuspendOn(h, WaitKind::EndOfFrame, 0, nullptr); }
  void await_resume() const noexcept {}
};

// Resumes on the first frame (from the next on) where the predicate holds.
struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) {
    detail::SuspendOn(h, WaitKind::Predicate, 0, &predicate);
  }
  void await_resume() const noexcept {}
};

// Waits until a routine ends (returns, is stopped, or its owner stops it).
struct WaitForRoutine {
  RoutineHandle routine;
  explicit WaitForRoutine(RoutineHandle r) : routine(r) {}
  bool await_ready() const { return !routine.IsRunning(); }
  void await_suspend(Routine::Handle h) {
    detail::SuspendUntil(
        h,
        [](const void* c) { return !static_cast<const WaitForRoutine*>(c)->routine.IsRunning(); },
        this);
  }
  void await_resume() const noexcept {}
};

// Starts a child routine and waits for its end. The child runs to its first
// wait at once and belongs to the same owner (or to its own object when it is
// a member routine of another one); stopping this routine stops the child.
class RunChild {
 public:
  explicit RunChild(Routine child) : m_routine(std::move(child)) {}
  RunChild(RunChild&& o) noexcept : m_routine(std::move(o.m_routine)), m_child(o.m_child) {
    o.m_child = {};
  }
  RunChild(const RunChild&) = delete;
  RunChild& operator=(const RunChild&) = delete;
  RunChild& operator=(RunChild&&) = delete;
  ~RunChild();
  bool await_ready() const noexcept { return !m_routine; }
  // False (go on at once) when the child ended before its first wait.
  bool await_suspend(Routine::Handle h);
  void await_resume() noexcept { m_child = {}; }

 private:
  Routine m_routine;
  RoutineHandle m_child;
};

// Waits until a tween or sequence has ended: completed or killed (its target
// destroyed or deactivated included).
template <class TweenOrSequence>
struct WaitForTween {
  TweenOrSequence tween;
  explicit WaitForTween(TweenOrSequence t) : tween(t) {}
  bool await_ready() const { return !tween.IsActive(); }
  void await_suspend(Routine::Handle h) {
    detail::SuspendUntil(
        h, [](const void* c) { return !static_cast<const WaitForTween*>(c)->tween.IsActive(); },
        this);
  }
  void await_resume() const noexcept {}
};

// Runs routines and resumes them at the waits' points in the frame.
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine to its first wait. Returns an empty handle when the
  // routine ended there or was empty.
  RoutineHandle Start(Routine routine, ObjectId owner);
  void Stop(RoutineHandle handle);
  // Stops every routine whose owner is this object.
  void StopAll(ObjectId owner);
  bool IsRunning(RoutineHandle handle) const;
  std::size_t RunningCount() const { return m_running; }
  std::size_t CountOwnedBy(ObjectId owner) const;

  // Driven by the world's frame.
  void BeginFrame(std::uint64_t frame, double time) {
    m_frame = frame;
    m_time = time;
  }
  void ResumeFixedStep();
  void ResumeFrameAndTime();
  void ResumeEndOfFrame();
  // Waits on events (children, tweens, signals, animation), at each of the
  // frame's resume points.
  void ResumeConditions();
  void Clear();
  // The owner a routine was started for (none when it is not running).
  ObjectId OwnerOf(RoutineHandle handle) const;
  // The routine running right now in slot terms, for awaiters.
  RoutineHandle HandleOf(std::uint32_t slot) const;

 private:
  friend void detail::SuspendOn(Routine::Handle, WaitKind, double, std::function<bool()>*);
  friend void detail::SuspendUntil(Routine::Handle, detail::ReadyFn, const void*);
  struct Slot {
    Routine::Handle handle;
    std::uint32_t generation = 1;
    ObjectId owner;
    WaitKind wait = WaitKind::None;
    double wakeTime = 0;
    std::uint64_t suspendFrame = 0;
    std::function<bool()>* predicate = nullptr;
    detail::ReadyFn ready = nullptr;
    const void* readyContext = nullptr;
    bool resuming = false;
    bool stopRequested = false;
    // The owner's other routines (m_byOwner), so stopping an owner's costs its own.
    std::uint32_t prevOfOwner = 0, nextOfOwner = 0;
  };
  struct Waiter {
    std::uint32_t slot, generation;
  };

  void Resume(std::uint32_t slot);
  void Release(std::uint32_t slot);
  void LinkOwner(std::uint32_t slot);
  void UnlinkOwner(std::uint32_t slot);
  void ResumeList(std::vector<Waiter>& list, bool (*ready)(const Slot&, const RoutineScheduler&));
  bool IsLive(const Waiter& w) const;

  std::vector<Slot> m_slots;
  // Per owner (by its id's index): the first of its routines' slots, 0 for none.
  std::vector<std::uint32_t> m_byOwner;
  std::vector<RoutineHandle> m_stopScratch;  // what a StopAll works through
  std::vector<std::uint32_t> m_free;
  std::vector<Waiter> m_frameWaits, m_fixedWaits, m_endWaits, m_conditionWaits;
  std::vector<Waiter> m_scratch, m_conditionScratch;
  std::size_t m_running = 0;
  std::uint64_t m_frame = 0;
  std::uint64_t m_fixedSteps = 0;
  double m_time = 0;
};

}  // namespace engine
