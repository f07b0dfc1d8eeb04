// Sequences: a timeline of child tweens and callbacks played as one.
#include <algorithm>

#include "engine/base/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenSlot.h"

namespace engine {
namespace {

// Time a child takes inside its sequence; an endless child counts one play.
double Extent(float delay, float duration, int loops) {
  return static_cast<double>(delay) + static_cast<double>(duration) * std::max(1, loops);
}

}  // namespace

SequenceHandle TweenManager::Sequence(TweenTarget target) {
  uint32_t index = Allocate(target);
  Slot& s = At(index);
  s.kind = SlotKind::Sequence;
  s.ease = Ease::Linear;
  return SequenceHandle(this, index, s.generation);
}

double TweenManager::SequenceDuration(uint32_t index) const {
  const Slot& s = At(index);
  if (s.started) return s.sequenceDuration;
  double d = s.cursor;
  for (const SequenceEntry& e : s.entries) {
    if (e.child == kNoSlot) {
      d = std::max(d, e.at);
    } else if (const Slot* c = Live(e.child, e.childGeneration)) {
      d = std::max(d, e.at + Extent(c->delay, c->duration, c->loops));
    }
  }
  return d;
}

void TweenManager::Place(uint32_t seq, uint32_t seqGeneration, PlaceKind kind, double at,
                         TweenHandle tween, std::function<void()> callback,
                         ObjectId callbackOwner) {
  Slot* s = Live(seq, seqGeneration);
  if (!s) return;
  if (s->started) {
    Log::Warning("Tween sequence already playing; placement ignored");
    return;
  }
  bool isTween = kind == PlaceKind::Append || kind == PlaceKind::Join || kind == PlaceKind::Insert;
  Slot* child = nullptr;
  if (isTween) {
    child = tween.m_manager == this ? Live(tween.m_index, tween.m_generation) : nullptr;
    if (!child || child->parent != kNoSlot || child->kind == SlotKind::Sequence) {
      Log::Warning("Tween sequence: tween is dead or already placed; placement ignored");
      return;
    }
  }
  double duration = SequenceDuration(seq);
  switch (kind) {
    case PlaceKind::Append:
    case PlaceKind::Callback:
      at = duration;
      break;
    case PlaceKind::Join:
      at = s->lastAt;
      break;
    case PlaceKind::Insert:
      at = std::max(0.0, at);
      break;
    case PlaceKind::Interval:
      s->lastAt = duration;
      s->cursor = duration + std::max(0.0, at);
      return;
  }
  s->lastAt = at;

  SequenceEntry entry;
  entry.at = at;
  if (child) {
    entry.child = tween.m_index;
    entry.childGeneration = tween.m_generation;
    child->parent = seq;
    child->position = 0;
    child->started = false;
    child->finishedInLoop = false;
  } else {
    entry.callback = std::move(callback);
    entry.callbackOwner = callbackOwner;
  }
  // Kept in time order, items at the same time in placement order.
  auto& entries = s->entries;
  auto pos = std::upper_bound(entries.begin(), entries.end(), at,
                              [](double t, const SequenceEntry& e) { return t < e.at; });
  entries.insert(pos, std::move(entry));
}

void TweenManager::AdvanceSequence(uint32_t index, double position) {
  uint32_t gen = At(index).generation;
  At(index).position = position;
  if (position < At(index).delay) return;
  if (!At(index).started) {
    At(index).sequenceDuration = SequenceDuration(index);
    At(index).started = true;  // the timeline is fixed from here
  }
  double local = position - At(index).delay;
  double d = At(index).sequenceDuration;
  while (true) {
    double t = local - At(index).loopsDone * d;
    bool loopEnd = t >= d;
    ProcessEntries(index, loopEnd ? d : t, loopEnd);
    if (!Live(index, gen)) return;
    if (!loopEnd) break;
    Slot& s = At(index);
    ++s.loopsDone;
    if (s.loops > 0 && s.loopsDone >= s.loops) {
      CallUpdate(index);
      if (!Live(index, gen)) return;
      MarkDead(index);
      CallComplete(index);
      return;
    }
    RestartSequence(index);
    if (d <= 0) break;  // an empty endless sequence plays once per update
  }
  CallUpdate(index);
}

void TweenManager::ProcessEntries(uint32_t index, double time, bool loopEnd) {
  uint32_t gen = At(index).generation;
  // The entry list cannot change once the sequence plays.
  for (std::size_t k = 0; k < At(index).entries.size(); ++k) {
    SequenceEntry& e = At(index).entries[k];
    if (time < e.at) break;
    if (e.child == kNoSlot) {
      if (e.fired) continue;
      e.fired = true;
      if (e.callback && e.callbackOwner && !IsAlive(e.callbackOwner)) {
        e.callback = nullptr;  // its owner is gone: dropped for good
      }
      if (e.callback) {
        // Stays in place: a live sequence's entries never move or die.
        e.callback();
        if (!Live(index, gen)) return;
      }
      continue;
    }
    uint32_t child = e.child, childGen = e.childGeneration;
    double at = e.at;
    if (!Live(child, childGen) || At(child).finishedInLoop) continue;
    AdvanceTween(child, time - at);
    if (!Live(index, gen)) return;
    // At the loop's end every child lands on its end, whatever rounding or
    // its own endless loops say.
    if (loopEnd && Live(child, childGen) && !At(child).finishedInLoop) {
      FinishChildNow(child);
      if (!Live(index, gen)) return;
    }
  }
}

void TweenManager::RestartSequence(uint32_t index) {
  for (SequenceEntry& e : At(index).entries) {
    e.fired = false;
    if (e.child == kNoSlot) continue;
    if (Slot* c = Live(e.child, e.childGeneration)) {
      c->position = 0;  // its start value stays as first read
      c->finishedInLoop = false;
    }
  }
}

void TweenManager::CompleteSequence(uint32_t index) {
  uint32_t gen = At(index).generation;
  if (!At(index).started) {
    At(index).sequenceDuration = SequenceDuration(index);
    At(index).started = true;
  }
  ProcessEntries(index, At(index).sequenceDuration, true);
  if (!Live(index, gen)) return;
  MarkDead(index);
  CallComplete(index);
}

}  // namespace engine
