/*
 * Steps the registered animators in the order they joined and looks up controllers by name,
 * tolerating animators that join or leave while the pass is running.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace engine {

void AnimationSystem::AnimationPhase(float dt) {
  // Animators that join during the pass wait for the next frame; those that
  // leave are nulled and swept afterwards.
  m_stepping = true;
  // The loop uses indexes, as an Add from within a Step may reallocate the vector and would
  // invalidate iterators.
  const std::size_t n = m_animators.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Animator* a = m_animators[i]) a->Step(dt);
  m_stepping = false;
  std::erase(m_animators, nullptr);
}

void AnimationSystem::AddController(std::shared_ptr<const AnimatorController> machine) {
  if (!machine) return;
  for (auto& c : m_controllers)
    if (c->name == machine->name) {
      // Animators that are already bound hold their own pointer to the old controller and go on
      // playing it.
      c = std::move(machine);
      return;
    }
  m_controllers.push_back(std::move(machine));
}

std::shared_ptr<const AnimatorController> AnimationSystem::FindController(
    std::string_view name) const {
  for (const auto& c : m_controllers)
    if (c->name == name) return c;
  return nullptr;
}

void AnimationSystem::Add(Animator* animator) {
  if (std::find(m_animators.begin(), m_animators.end(), animator) == m_animators.end())
    m_animators.push_back(animator);
}

void AnimationSystem::Remove(Animator* animator) {
  auto it = std::find(m_animators.begin(), m_animators.end(), animator);
  if (it == m_animators.end()) return;
  // Erasing during the pass would shift the later animators down by one, and the next would miss
  // its step.
  if (m_stepping)
    *it = nullptr;
  else
    m_animators.erase(it);
}

std::size_t AnimationSystem::AnimatorCount() const {
  return static_cast<std::size_t>(
      std::count_if(m_animators.begin(), m_animators.end(), [](Animator* a) { return a; }));
}

}  // namespace engine
