/*
 * Looks up and appends the parts of a state machine, which refer to each other by index: a
 * transition names its states, and a condition its parameter, by position in these vectors. The
 * Add methods return that position, so entries must not be reordered once something refers to
 * them.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

namespace engine {

int AnimatorController::FindState(std::string_view stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::AddParameter(std::string parameterName, AnimatorParameterType type,
                                     int defaultValue) {
  parameters.push_back({std::move(parameterName), type, defaultValue});
  return static_cast<int>(parameters.size() - 1);
}

int AnimatorController::AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip,
                                 float speed, bool loop) {
  AnimatorState s;
  s.name = std::move(stateName);
  s.clip = std::move(clip);
  s.speed = speed;
  s.loop = loop;
  states.push_back(std::move(s));
  return static_cast<int>(states.size() - 1);
}

// The reference lets the caller fill in timing and conditions; finish with it before the next
// AddTransition, which may reallocate the vector.
AnimatorTransition& AnimatorController::AddTransition(int from, int to) {
  AnimatorTransition t;
  t.from = from;
  t.to = to;
  transitions.push_back(std::move(t));
  return transitions.back();
}

void AnimatorController::SortTransitions() {
  // Stable, so transitions keep their added order within each group: from values 2, -1, 0 become
  // -1, 2, 0.
  std::stable_sort(transitions.begin(), transitions.end(),
                   [](const AnimatorTransition& a, const AnimatorTransition& b) {
                     return (a.from == AnimatorTransition::kAnyState) >
                            (b.from == AnimatorTransition::kAnyState);
                   });
}

}  // namespace engine
