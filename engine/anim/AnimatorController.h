#pragma once
// The shared, read-only description of a state machine: parameters, states
// with their clips and state behaviour prototypes, and transitions. Content
// builds one per controller file; every Animator that names it plays its own
// copy of the machine's state.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/StateMachineBehaviour.h"

namespace engine {

enum class AnimatorParameterType { Bool, Int };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  int defaultValue = 0;  // bools: 0 or 1
};

enum class ConditionMode { True, False, Equals, NotEquals, Greater, Less };

struct AnimatorCondition {
  int parameter = 0;  // index into parameters
  ConditionMode mode = ConditionMode::True;
  int threshold = 0;  // int modes only
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // state index, or kAnyState
  int to = 0;
  // With exit time the transition waits until the state's normalised time
  // passes exitTime (in a looping state: that point of any loop).
  bool hasExitTime = false;
  float exitTime = 1;
  // Seconds of cross-fade from the pose at the moment of the transition.
  float duration = 0;
  // Any-state transitions skip the state they lead to unless this is set.
  bool canTransitionToSelf = false;
  std::vector<AnimatorCondition> conditions;  // all must hold
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // none: a 1 s state that poses nothing
  float speed = 1;
  bool loop = true;
  // Prototypes; animators copy them field by field.
  std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours;

  float Length() const { return clip ? clip->length : 1.0f; }
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // any-state ones first, then by state
  int defaultState = 0;

  int FindState(std::string_view stateName) const;
  int FindParameter(std::string_view parameterName) const;

  // Building in code (tests, tools); content goes through the loader.
  int AddParameter(std::string parameterName, AnimatorParameterType type, int defaultValue = 0);
  int AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip = nullptr,
               float speed = 1, bool loop = true);
  AnimatorTransition& AddTransition(int from, int to);
  // Puts any-state transitions first; call once the transitions are in.
  void SortTransitions();
};

}  // namespace engine
