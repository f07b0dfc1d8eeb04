/*
 * Runs coroutines as slots in a table: Start files a frame in a slot and resumes it, and each wait
 * records its terms in the slot and queues a slot and generation pair. The Resume passes then test
 * those pairs and wake the ones that are ready. Releasing a slot bumps its generation, which turns
 * old handles and queued waiters stale without searching for them. Resuming or destroying a frame
 * can call back into the scheduler and grow the slot vector, so slot references are not used
 * across either. Frame memory is recycled through per-thread lists grouped by size.
 */
#include "engine/scene/Routine.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "engine/base/Log.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// ---- frame free lists ---------------------------------------------------------

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif

constexpr std::size_t kFrameStep = 64;     // sizes round up to this
constexpr std::size_t kFrameClasses = 32;  // up to 2 KiB; bigger frames use the heap

// The link is stored in the freed frame's own memory, so the lists need no storage beyond their
// heads.
struct FreeFrame {
  FreeFrame* next;
};

// One set per thread, so no lock is needed; a frame joins the lists of the thread that frees it.
std::array<FreeFrame*, kFrameClasses>& FreeFrames() {
  thread_local std::array<FreeFrame*, kFrameClasses> lists{};
  return lists;
}

// Zero-based class: 1 to 64 bytes give 0, 65 gives 1, 2048 gives 31, and 2049 gives 32, which is
// past the lists. A size of 0 wraps to a huge value and so goes to the heap too.
std::size_t FrameClass(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep - 1; }

}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
  const std::size_t c = FrameClass(size);
  if (!kPoolFrames || c >= kFrameClasses) return ::operator new(size);
  FreeFrame*& head = FreeFrames()[c];
  if (FreeFrame* f = head) {
    head = f->next;
    return f;
  }
  // Allocates the whole class size, not the request: 100 bytes become 128, so the block later fits
  // any frame of class 1.
  return ::operator new((c + 1) * kFrameStep);
}

// The size must be the one given at allocation, since it alone decides between list and heap.
void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
  const std::size_t c = FrameClass(size);
  if (!kPoolFrames || c >= kFrameClasses) {
    ::operator delete(frame);  // unsized: clang does not enable sized deallocation by default
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  FreeFrame*& head = FreeFrames()[c];
  f->next = head;
  head = f;
}

// Runs while the exception is being handled, so the bare throw can rethrow it to find its type.
// Swallowing it lets the coroutine reach its final suspend point, where Resume sees it as done and
// releases the slot.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine stopped by an exception");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (m_handle) m_handle.destroy();
    m_handle = std::exchange(o.m_handle, {});
  }
  return *this;
}

// Covers a routine that was never started; after Release the handle is null and the scheduler owns
// the frame.
Routine::~Routine() {
  if (m_handle) m_handle.destroy();
}

bool RoutineHandle::IsRunning() const { return scheduler && scheduler->IsRunning(*this); }

// The predicate pointer leads into the awaiter inside the suspended frame, so it holds only until
// the routine resumes or is destroyed.
void detail::SuspendOn(Routine::Handle h, WaitKind kind, double seconds,
                       std::function<bool()>* predicate) {
  RoutineScheduler* sched = h.promise().scheduler;
  std::uint32_t index = h.promise().slot;
  auto& s = sched->m_slots[index];
  s.wait = kind;
  // Fixed waits are stamped with the step count and the others with the frame number, matching
  // what their pass compares against.
  s.suspendFrame = kind == WaitKind::FixedStep ? sched->m_fixedSteps : sched->m_frame;
  // NaN waits as 0; an infinite wait never ends, as asked.
  s.wakeTime = sched->m_time + (std::isnan(seconds) ? 0.0 : seconds);
  s.predicate = predicate;
  RoutineScheduler::Waiter w{index, s.generation};
  switch (kind) {
    case WaitKind::FixedStep:
      sched->m_fixedWaits.push_back(w);
      break;
    case WaitKind::EndOfFrame:
      sched->m_endWaits.push_back(w);
      break;
    default:
      sched->m_frameWaits.push_back(w);
      break;
  }
}

void detail::SuspendUntil(Routine::Handle h, ReadyFn ready, const void* context) {
  RoutineScheduler* sched = h.promise().scheduler;
  std::uint32_t index = h.promise().slot;
  auto& s = sched->m_slots[index];
  s.wait = WaitKind::Condition;
  s.ready = ready;
  s.readyContext = context;
  sched->m_conditionWaits.push_back({index, s.generation});
}

RunChild::~RunChild() {
  // Still set: the parent was stopped while it waited.
  if (m_child.scheduler) m_child.scheduler->Stop(m_child);
}

// The child runs to its first wait inside this call, nested in the parent's own resume. The
// parent's wait is registered only afterwards, so a child that has already ended costs no
// suspension.
bool RunChild::await_suspend(Routine::Handle h) {
  RoutineScheduler* sched = h.promise().scheduler;
  ObjectId owner = m_routine.BoundObject();
  if (!owner) owner = sched->OwnerOf(sched->HandleOf(h.promise().slot));
  if (!IsAlive(owner)) {
    m_routine = Routine();  // its object is gone: nothing to run
    return false;
  }
  // Through the owning behaviour when there is one, so the child starts only
  // where that behaviour could start it (its node active).
  if (auto* b = dynamic_cast<Behaviour*>(LookupObject(owner)))
    m_child = b->StartRoutine(std::move(m_routine));
  else
    m_child = sched->Start(std::move(m_routine), owner);
  m_routine = Routine();  // refused: its frame goes now, not with ours
  if (!m_child) return false;
  detail::SuspendUntil(
      h,
      [](const void* c) {
        const RoutineHandle& child = static_cast<const RunChild*>(c)->m_child;
        return !child.IsRunning();
      },
      this);
  return true;
}

RoutineScheduler::RoutineScheduler() {
  m_slots.emplace_back();  // slot 0 means none
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

// Slots are emptied but kept, so handles from before still find a newer generation and read as not
// running.
void RoutineScheduler::Clear() {
  for (std::uint32_t i = 1; i < m_slots.size(); ++i)
    if (m_slots[i].handle) Release(i);
  m_frameWaits.clear();
  m_fixedWaits.clear();
  m_endWaits.clear();
  m_conditionWaits.clear();
}

ObjectId RoutineScheduler::OwnerOf(RoutineHandle handle) const {
  return IsRunning(handle) ? m_slots[handle.slot].owner : ObjectId{};
}

RoutineHandle RoutineScheduler::HandleOf(std::uint32_t slot) const {
  if (slot == 0 || slot >= m_slots.size() || !m_slots[slot].handle) return {};
  return {const_cast<RoutineScheduler*>(this), slot, m_slots[slot].generation};
}

// Takes over the frame. Slot, owner link and promise must be complete before Resume, because the
// body's first await reads the scheduler and slot from the promise.
RoutineHandle RoutineScheduler::Start(Routine routine, ObjectId owner) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  std::uint32_t index;
  if (!m_free.empty()) {
    index = m_free.back();
    m_free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(m_slots.size());
    m_slots.emplace_back();
  }
  Slot& s = m_slots[index];
  s.handle = h;
  s.owner = owner;
  s.wait = WaitKind::None;
  s.stopRequested = false;
  LinkOwner(index);
  h.promise().scheduler = this;
  h.promise().slot = index;
  ++m_running;
  // Copied before resuming: if the routine ends at once its generation moves on, and this handle
  // then reads as not running.
  RoutineHandle handle{this, index, s.generation};
  Resume(index);
  return IsRunning(handle) ? handle : RoutineHandle{};
}

// If slot 3 is released at generation 1 and reused at 2, a handle holding 1 stays false. A pending
// stop already counts as not running.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  if (handle.scheduler != this || handle.slot == 0 || handle.slot >= m_slots.size()) return false;
  const Slot& s = m_slots[handle.slot];
  return s.handle && s.generation == handle.generation && !s.stopRequested;
}

// Needs no bounds check: waiters are made from existing slots, and the slot vector never shrinks.
bool RoutineScheduler::IsLive(const Waiter& w) const {
  const Slot& s = m_slots[w.slot];
  return s.handle && s.generation == w.generation && !s.stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!IsRunning(handle)) return;
  Slot& s = m_slots[handle.slot];
  // A routine that is running right now (it stopped itself or its owner) is
  // destroyed once it suspends, never under its own feet.
  if (s.resuming)
    s.stopRequested = true;
  else
    Release(handle.slot);
}

// Pushes the slot at the head of its owner's doubly linked list, newest first. The table grows
// past the key with room to spare: key 100 resizes it to 214.
void RoutineScheduler::LinkOwner(std::uint32_t index) {
  Slot& s = m_slots[index];
  s.prevOfOwner = s.nextOfOwner = 0;
  if (!s.owner) return;
  const std::uint32_t key = s.owner.index;
  if (key >= m_byOwner.size()) m_byOwner.resize(key + key / 2 + 64, 0);
  if (std::uint32_t first = m_byOwner[key]) {
    m_slots[first].prevOfOwner = index;
    s.nextOfOwner = first;
  }
  m_byOwner[key] = index;
}

void RoutineScheduler::UnlinkOwner(std::uint32_t index) {
  Slot& s = m_slots[index];
  if (!s.owner) return;
  // No previous slot means this one is the list's head, so the owner's table entry has to move on
  // instead.
  if (s.prevOfOwner)
    m_slots[s.prevOfOwner].nextOfOwner = s.nextOfOwner;
  else
    m_byOwner[s.owner.index] = s.nextOfOwner;
  if (s.nextOfOwner) m_slots[s.nextOfOwner].prevOfOwner = s.prevOfOwner;
  s.prevOfOwner = s.nextOfOwner = 0;
}

// Calls may nest through those destructors: an inner call appends its handles after the outer
// range and trims back to where it began, leaving the outer entries intact.
void RoutineScheduler::StopAll(ObjectId owner) {
  if (!owner || owner.index >= m_byOwner.size()) return;
  // Listed first: ending one runs its frame's destructors, which may stop others.
  const std::size_t from = m_stopScratch.size();
  // Lists are keyed by the id's index alone, so the full id is compared to leave out routines of
  // another object that had the same index.
  for (std::uint32_t i = m_byOwner[owner.index]; i != 0; i = m_slots[i].nextOfOwner)
    if (m_slots[i].handle && m_slots[i].owner == owner)
      m_stopScratch.push_back({this, i, m_slots[i].generation});
  const std::size_t to = m_stopScratch.size();
  for (std::size_t k = from; k < to; ++k) Stop(m_stopScratch[k]);
  m_stopScratch.resize(from);
}

std::size_t RoutineScheduler::CountOwnedBy(ObjectId owner) const {
  std::size_t n = 0;
  for (const auto& s : m_slots) n += s.handle && !s.stopRequested && s.owner == owner;
  return n;
}

// All bookkeeping comes before the destroy, since the frame's destructors may start or stop
// routines and even reuse this slot. From there on only the local handle is used.
void RoutineScheduler::Release(std::uint32_t index) {
  UnlinkOwner(index);
  Slot& s = m_slots[index];
  Routine::Handle h = std::exchange(s.handle, {});
  ++s.generation;
  s.predicate = nullptr;
  s.ready = nullptr;
  s.readyContext = nullptr;
  s.stopRequested = false;
  s.resuming = false;
  m_free.push_back(index);
  --m_running;
  h.destroy();
}

void RoutineScheduler::Resume(std::uint32_t index) {
  // While this is set, Stop only leaves a request, which is honoured below once the routine has
  // suspended.
  m_slots[index].resuming = true;
  m_slots[index].wait = WaitKind::None;
  Routine::Handle h = m_slots[index].handle;
  h.resume();
  // The slot vector may have grown while the routine ran.
  Slot& s = m_slots[index];
  s.resuming = false;
  if (h.done() || s.stopRequested) Release(index);
}

// Waiters that are not ready go back on the list, and stale ones are dropped here. The scratch
// list is shared by the callers, so these passes must not run inside one another.
void RoutineScheduler::ResumeList(std::vector<Waiter>& list,
                                  bool (*ready)(const Slot&, const RoutineScheduler&)) {
  // Waits registered while resuming go to the live list for a later pass.
  m_scratch.swap(list);
  for (std::size_t i = 0; i < m_scratch.size(); ++i) {
    Waiter w = m_scratch[i];
    if (!IsLive(w)) continue;
    if (!ready(m_slots[w.slot], *this)) {
      list.push_back(w);
      continue;
    }
    Resume(w.slot);
  }
  m_scratch.clear();
}

void RoutineScheduler::ResumeFixedStep() {
  // Counted before the test: a wait stamped at step 7 is ready at 8, and one made during this pass
  // waits for 9.
  ++m_fixedSteps;
  ResumeList(m_fixedWaits, [](const Slot& s, const RoutineScheduler& r) {
    return r.m_fixedSteps > s.suspendFrame;
  });
}

void RoutineScheduler::ResumeFrameAndTime() {
  ResumeList(m_frameWaits, [](const Slot& s, const RoutineScheduler& r) {
    if (r.m_frame <= s.suspendFrame) return false;  // never inside the frame that waited
    switch (s.wait) {
      // A hair of slack so float seconds summed in double do not cost a frame.
      case WaitKind::Seconds:
        // A 0.5 second wait begun at 1.0 is due at 1.5, and a clock reading 1.49999995 already
        // passes.
        return r.m_time + 1e-7 >= s.wakeTime;
      case WaitKind::Predicate:
        return !s.predicate || (*s.predicate)();
      default:
        return true;
    }
  });
  // Run straight after, so a parent whose child ended in the pass above can go on in the same
  // frame.
  ResumeConditions();
}

// Each condition is tested once per pass; one made true by a later entry is noticed at the next
// pass.
void RoutineScheduler::ResumeConditions() {
  if (m_conditionWaits.empty()) return;
  // Waits registered while resuming go to the live list for a later point.
  m_conditionScratch.swap(m_conditionWaits);
  for (std::size_t i = 0; i < m_conditionScratch.size(); ++i) {
    Waiter w = m_conditionScratch[i];
    if (!IsLive(w)) continue;
    const Slot& s = m_slots[w.slot];
    if (!s.ready || !s.ready(s.readyContext)) {
      m_conditionWaits.push_back(w);
      continue;
    }
    Resume(w.slot);
  }
  m_conditionScratch.clear();
}

void RoutineScheduler::ResumeEndOfFrame() {
  // Always ready, yet a routine that waits for the end of frame again in a loop runs once per
  // call, as its new wait lands on the live list.
  ResumeList(m_endWaits, [](const Slot&, const RoutineScheduler&) { return true; });
}

}  // namespace engine
