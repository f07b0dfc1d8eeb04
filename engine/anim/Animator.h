#pragma once
// A state machine player on a character. It plays the controller it names
// (controllers are registered with the world's AnimationSystem, usually by
// the content library) on the bones below its node: bool and int parameters
// drive the transitions, Play jumps to a state at once, and switching the
// behaviour off freezes the pose where it is.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "engine/scene/Signal.h"

namespace engine {

class SceneNode;

class Animator : public Behaviour {
  BX_BEHAVIOUR(Animator)
 public:
  // Content fields.
  std::string controller;  // controller name
  float speed = 1;         // multiplies every state's speed

  Animator();
  ~Animator() override;

  // Gives the controller directly (tests, tools). Copies made by Instantiate
  // find theirs by `controller`, so give it a registered name to copy it.
  void SetController(std::shared_ptr<const AnimatorController> machine);
  const AnimatorController* Controller() const { return m_controller.get(); }

  // Back to how a fresh copy starts: parameters at their defaults, the
  // default state not yet entered, state behaviours as the controller gives
  // them. Nothing is sampled until the next animation phase.
  void Rewind();

  // Parameters by name. Unknown names and the wrong kind are ignored (get: false / 0).
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;

  // Switches to a state at once (even the current one, which restarts) at a
  // normalised time. The old state's exit runs now, the new one's enter in
  // the next animation phase. An unknown name only logs a warning.
  void Play(std::string_view state, float normalizedTime = 0);
  // "" before the animator has a controller.
  const std::string& GetCurrentStateName() const;
  bool IsInState(std::string_view state) const;
  // The current state's normalised time: 1 per clip length at speed 1. A
  // looping state keeps counting (its fractional part restarts each loop); a
  // state that does not loop stops at 1.
  float NormalizedTime() const;

  // The first state behaviour of type T on any state of this animator.
  template <class T>
  T* GetBehaviour() const {
    for (const auto& list : m_behaviours)
      for (const auto& b : list)
        if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }

  // Emitted with the state's name once a state is entered (its enter hooks
  // have run), and with the event's name when a state behaviour sends one.
  // Routines wait on them through AnimationAwait.h.
  Signal<std::string_view>& StateEntered() { return m_stateEntered; }
  Signal<std::string_view>& EventSent() { return m_event; }
  // A named event of the running state (StateTimeEvent sends them): the
  // first AnimationEventReceiver on this node or above it hears it, then the
  // EventSent signal.
  void SendEvent(std::string_view eventName);

  // One animation frame; the AnimationSystem calls it for every enabled
  // animator on an active node.
  void Step(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Bind();
  void Unbind();
  void SwitchTo(int state, double normalizedTime, float blendSeconds);
  void Enter();
  void Exit();
  int PickTransition(double previous, double now) const;
  bool ConditionsHold(const AnimatorTransition& transition) const;
  void Sample();
  SceneNode* FindBone(std::string_view bone) const;
  const AnimatorState* CurrentState() const;

  std::shared_ptr<const AnimatorController> m_controller;
  bool m_bound = false;
  bool m_missingReported = false;
  bool m_loopReported = false;
  std::vector<int> m_values;  // one per parameter
  int m_state = -1;
  double m_time = 0;  // normalised, unclamped
  bool m_entered = false;
  std::uint32_t m_serial = 0;  // bumped on every state change
  int m_reentry = 0;           // guards Play called from enter/exit hooks
  // Per state: its behaviours, and the first slot of its bones in m_bones.
  std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> m_behaviours;
  std::vector<std::size_t> m_boneStart;
  std::vector<Ref<SceneNode>> m_bones;  // one per track of each state's clip
  // Cross-fade: the pose of the current state's bones when it began.
  std::vector<Quat> m_fromRotation;
  std::vector<Vec3> m_fromPosition;
  float m_blendTime = 0;
  float m_blendDuration = 0;
  bool m_registered = false;
  Signal<std::string_view> m_stateEntered, m_event;
};

}  // namespace engine
