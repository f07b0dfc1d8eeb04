/*
 * Turns calls on a handle into changes to the slot it names, found through the manager by index
 * and generation. With no manager, or once the tween is gone, setters do nothing and queries give
 * false, zero or an empty target. Setters are const because they alter the slot and not the
 * handle, and they return a copy for chaining. What tweens and sequences share is one template;
 * the sequence builders all go through TweenManager::Place, with a kind that says what is being
 * added.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenSlot.h"

namespace engine {

template <class Self>
Self TweenControl<Self>::SetDelay(float seconds) const {
  if (auto* s = m_manager ? m_manager->Live(m_index, m_generation) : nullptr) {
    // Written as a test for greater than zero, so a NaN ends up as 0 just like a negative delay.
    s->delay = seconds > 0 ? seconds : 0;
  }
  return Me();
}

template <class Self>
Self TweenControl<Self>::SetLoops(int loops, LoopType type) const {
  if (auto* s = m_manager ? m_manager->Live(m_index, m_generation) : nullptr) {
    // Any negative count becomes -1, 0 becomes 1, and 3 stays 3.
    s->loops = loops < 0 ? -1 : std::max(1, loops);
    s->loopType = type;
  }
  return Me();
}

template <class Self>
Self TweenControl<Self>::OnUpdate(std::function<void()> callback) const {
  if (auto* s = m_manager ? m_manager->Live(m_index, m_generation) : nullptr) {
    s->onUpdate = std::move(callback);
    // Without this, a callback set earlier with an owner would leave that owner behind, and the
    // new one would be tied to its lifetime.
    s->updateOwner = {};
  }
  return Me();
}

template <class Self>
Self TweenControl<Self>::OnComplete(std::function<void()> callback) const {
  if (auto* s = m_manager ? m_manager->Live(m_index, m_generation) : nullptr) {
    s->onComplete = std::move(callback);
    s->completeOwner = {};
  }
  return Me();
}

// The owner overloads of OnUpdate and OnComplete end here. Callback and owner are replaced as a
// pair, so they must be changed together.
template <class Self>
Self TweenControl<Self>::SetCallback(bool complete, std::function<void()> callback,
                                     ObjectId owner) const {
  if (auto* s = m_manager ? m_manager->Live(m_index, m_generation) : nullptr) {
    (complete ? s->onComplete : s->onUpdate) = std::move(callback);
    (complete ? s->completeOwner : s->updateOwner) = owner;
  }
  return Me();
}

template <class Self>
Self TweenControl<Self>::SurviveDeactivation(bool survive) const {
  if (auto* s = m_manager ? m_manager->Live(m_index, m_generation) : nullptr) {
    s->survivesDeactivation = survive;
  }
  return Me();
}

template <class Self>
Self TweenControl<Self>::IgnoreTimeScale(bool ignore) const {
  if (auto* s = m_manager ? m_manager->Live(m_index, m_generation) : nullptr) s->unscaled = ignore;
  return Me();
}

template <class Self>
Self TweenControl<Self>::Pause() const {
  if (auto* s = m_manager ? m_manager->Live(m_index, m_generation) : nullptr) s->paused = true;
  return Me();
}

template <class Self>
Self TweenControl<Self>::Play() const {
  if (auto* s = m_manager ? m_manager->Live(m_index, m_generation) : nullptr) s->paused = false;
  return Me();
}

template <class Self>
void TweenControl<Self>::Kill(bool complete) const {
  if (m_manager) m_manager->KillSlot(m_index, m_generation, complete);
}

template <class Self>
bool TweenControl<Self>::IsActive() const {
  return m_manager && m_manager->Live(m_index, m_generation);
}

// Looks at the pause flag alone, so a tween still waiting out its delay counts as playing.
template <class Self>
bool TweenControl<Self>::IsPlaying() const {
  const auto* s = m_manager ? m_manager->Live(m_index, m_generation) : nullptr;
  return s && !s->paused;
}

template <class Self>
float TweenControl<Self>::Elapsed() const {
  const auto* s = m_manager ? m_manager->Live(m_index, m_generation) : nullptr;
  if (!s) return 0;
  // The position includes the delay: with a delay of 0.5, position 2.0 gives 1.5, while position
  // 0.2 gives -0.3 and is reported as 0.
  double played = s->position - s->delay;
  return played > 0 ? static_cast<float>(played) : 0.0f;
}

template <class Self>
TweenTarget TweenControl<Self>::Target() const {
  const auto* s = m_manager ? m_manager->Live(m_index, m_generation) : nullptr;
  return s ? s->target : TweenTarget{};
}

// The member bodies are visible only here and the header declares these instantiations extern, so
// another handle type needs a line in both places or it will not link.
template class TweenControl<TweenHandle>;
template class TweenControl<SequenceHandle>;

// Overwrites all three settings: a later SetEase with just an ease puts overshoot and period back
// to their defaults.
TweenHandle TweenHandle::SetEase(Ease ease, float overshootOrAmplitude, float period) const {
  if (auto* s = m_manager ? m_manager->Live(m_index, m_generation) : nullptr) {
    s->ease = ease;
    s->overshoot = overshootOrAmplitude;
    s->period = period;
  }
  return *this;
}

TweenHandle TweenHandle::SetRelative(bool relative) const {
  if (auto* s = m_manager ? m_manager->Live(m_index, m_generation) : nullptr) {
    s->relative = relative;
  }
  return *this;
}

// Returns the sequence's handle, not the tween's, so further chained calls keep building the
// timeline.
SequenceHandle SequenceHandle::Append(TweenHandle tween) const {
  if (m_manager) {
    m_manager->Place(m_index, m_generation, TweenManager::PlaceKind::Append, 0, tween, {});
  }
  return *this;
}

SequenceHandle SequenceHandle::Join(TweenHandle tween) const {
  if (m_manager) {
    m_manager->Place(m_index, m_generation, TweenManager::PlaceKind::Join, 0, tween, {});
  }
  return *this;
}

SequenceHandle SequenceHandle::Insert(float atTime, TweenHandle tween) const {
  if (m_manager) {
    m_manager->Place(m_index, m_generation, TweenManager::PlaceKind::Insert, atTime, tween, {});
  }
  return *this;
}

SequenceHandle SequenceHandle::AppendInterval(float seconds) const {
  if (m_manager) {
    // The length of the wait travels in the argument that Insert uses for its start time; the kind
    // tells them apart.
    m_manager->Place(m_index, m_generation, TweenManager::PlaceKind::Interval, seconds, {}, {});
  }
  return *this;
}

SequenceHandle SequenceHandle::AppendCallback(std::function<void()> callback) const {
  if (m_manager) {
    m_manager->Place(m_index, m_generation, TweenManager::PlaceKind::Callback, 0, {},
                     std::move(callback));
  }
  return *this;
}

SequenceHandle SequenceHandle::AppendOwnedCallback(std::function<void()> callback,
                                                   ObjectId owner) const {
  if (m_manager) {
    m_manager->Place(m_index, m_generation, TweenManager::PlaceKind::Callback, 0, {},
                     std::move(callback), owner);
  }
  return *this;
}

float SequenceHandle::Duration() const {
  // The check must come first: SequenceDuration gets only the index, so a stale handle could
  // otherwise report the length of whatever now uses the slot.
  if (!m_manager || !m_manager->Live(m_index, m_generation)) return 0;
  return static_cast<float>(m_manager->SequenceDuration(m_index));
}

}  // namespace engine
