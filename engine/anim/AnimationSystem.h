#pragma once
// Runs every enabled animator once per frame in the animation phase, and
// keeps the world's controllers by name for animators to find.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/World.h"

namespace engine {

class Animator;

class AnimationSystem : public WorldSystem {
 public:
  explicit AnimationSystem(World& world) : WorldSystem(world) {}

  void AnimationPhase(float dt) override;

  // Registers a controller under its name (replacing one of that name).
  void AddController(std::shared_ptr<const AnimatorController> machine);
  std::shared_ptr<const AnimatorController> FindController(std::string_view name) const;

  // Animators join while enabled and active.
  void Add(Animator* animator);
  void Remove(Animator* animator);
  std::size_t AnimatorCount() const;

 private:
  std::vector<std::shared_ptr<const AnimatorController>> m_controllers;
  std::vector<Animator*> m_animators;  // null where one left during a pass
  bool m_stepping = false;
};

}  // namespace engine
