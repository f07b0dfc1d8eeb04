/*
 * Runs a controller's state machine on a node and poses the bones from the current state's clip.
 * Binding is lazy: Awake, Step, Play and the parameter calls go through Bind, which turns bone
 * names into node references once. Play and transitions meet in SwitchTo, which runs the exit
 * hooks and marks the new state as not entered; Step then runs the enter hooks and samples the
 * clip. Hooks may call back into the animator, so m_serial grows with each switch or rewind and
 * tells a running loop that its state is gone. m_time counts loops, not seconds: 2.25 is a quarter
 * into the third loop.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"

namespace engine {

BX_REGISTER(Animator, Behaviour, BX_FIELD(controller), BX_FIELD(speed));

namespace {
// Enter and exit hooks that keep calling Play could loop forever.
constexpr int kMaxReentry = 8;

// For a looping state the step must cross the exit point. With exitTime 0.75, going from 1.7 to
// 1.8 gives floor 1 against 0 and passes, while 1.8 to 1.9 gives 1 against 1 and does not.
// Conditions that turn true after the point therefore wait for the next loop. A state that does
// not loop keeps passing once the time is reached.
bool ExitTimePassed(double previous, double now, float exitTime, bool loop) {
  // Needed for exit times above 1: with 1.5, a step from 0.4 to 0.6 gives floor -1 against -2 and
  // would pass a loop early.
  if (now < exitTime) return false;
  if (!loop) return true;
  // The same point of every loop: exitTime, exitTime + 1, ...
  return std::floor(now - exitTime) > std::floor(previous - exitTime);
}
}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

// ---- binding ---------------------------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> machine) {
  // State, values and bones are indexed by the old controller, so they go before the new one is
  // set. No exit hook runs for a state left this way.
  Unbind();
  m_controller = std::move(machine);
  // A name that is already set stays. With a null machine, that name is what Bind looks up next.
  if (m_controller && controller.empty()) controller = m_controller->name;
  Bind();
}

void Animator::Unbind() {
  m_bound = false;
  m_values.clear();
  m_state = -1;
  m_time = 0;
  m_entered = false;
  m_behaviours.clear();
  m_boneStart.clear();
  m_bones.clear();
}

// False leaves the animator unbound, and the next call tries again, so a controller registered
// later is still found. After true, m_controller is set and m_values has one entry per parameter.
bool Animator::Bind() {
  if (m_bound) return true;
  if (!Node()) return false;
  if (!m_controller) {
    if (controller.empty()) return false;
    m_controller = GetWorld().System<AnimationSystem>().FindController(controller);
    if (!m_controller) {
      // Step retries every frame, so the error is logged only the first time.
      if (!m_missingReported)
        Log::Error("Animator on " + Node()->Name() + ": no animator controller named \"" +
                   controller + "\"");
      m_missingReported = true;
      return false;
    }
  }
  const AnimatorController& c = *m_controller;
  m_values.clear();
  for (const auto& p : c.parameters) m_values.push_back(p.defaultValue);
  // An out-of-range default is pulled in: 7 with three states gives 2. With no states it is -1,
  // which makes Step return early.
  m_state = c.states.empty() ? -1 : std::clamp(c.defaultState, 0, int(c.states.size()) - 1);
  m_time = 0;
  m_entered = false;

  // Every animator plays its own copies of the state behaviours.
  m_behaviours.resize(c.states.size());
  std::size_t maxTracks = 0;
  for (std::size_t s = 0; s < c.states.size(); ++s) {
    const AnimatorState& state = c.states[s];
    for (const auto& proto : state.behaviours) {
      const TypeInfo& type = proto->Type();
      Behaviour* made = type.create ? type.create() : nullptr;
      if (!made) continue;
      CopyFields(type, made, proto.get());
      m_behaviours[s].emplace_back(static_cast<StateMachineBehaviour*>(made));
    }
    // One entry per state, even without a clip, so the state index works directly. Clips with 3, 0
    // and 2 tracks start at 0, 3 and 3.
    m_boneStart.push_back(m_bones.size());
    if (!state.clip) continue;
    maxTracks = std::max(maxTracks, state.clip->tracks.size());
    for (const auto& track : state.clip->tracks) {
      SceneNode* bone = FindBone(track.bone);
      if (!bone)
        Log::Warning("Animator on " + Node()->Name() + ": clip " + state.clip->name +
                     " animates a bone \"" + track.bone + "\" that is not there");
      // A missing bone is stored as null rather than left out, since later tracks are found by
      // their offset.
      m_bones.emplace_back(bone);
    }
  }
  // Sized for the clip with the most tracks, so a fade into any state fits.
  m_fromRotation.assign(maxTracks, Quat{});
  m_fromPosition.assign(maxTracks, Vec3{});
  m_bound = true;
  return true;
}

// Returns to the defaults but keeps the bound bones and the hook objects, whose fields are copied
// again from the controller. No exit hooks run.
void Animator::Rewind() {
  if (!m_bound) return;  // a copy that never bound starts fresh anyway
  const AnimatorController& c = *m_controller;
  for (std::size_t i = 0; i < c.parameters.size() && i < m_values.size(); ++i)
    m_values[i] = c.parameters[i].defaultValue;
  m_state = c.states.empty() ? -1 : std::clamp(c.defaultState, 0, int(c.states.size()) - 1);
  m_time = 0;
  m_entered = false;
  m_blendTime = 0;
  m_blendDuration = 0;
  ++m_serial;
  for (std::size_t s = 0; s < c.states.size() && s < m_behaviours.size(); ++s)
    for (std::size_t k = 0; k < c.states[s].behaviours.size() && k < m_behaviours[s].size(); ++k)
      if (Behaviour* made = m_behaviours[s][k].get())
        CopyFields(made->Type(), made, c.states[s].behaviours[k].get());
}

SceneNode* Animator::FindBone(std::string_view bone) const {
  if (bone.empty()) return Node();
  if (bone.find('/') != std::string_view::npos) return Node()->Find(bone);
  return Node()->FindDeep(bone);
}

void Animator::Awake() { Bind(); }

void Animator::OnEnable() {
  GetWorld().System<AnimationSystem>().Add(this);
  m_registered = true;
}

void Animator::OnDisable() {
  if (!m_registered) return;
  m_registered = false;
  if (auto* system = GetWorld().FindSystem<AnimationSystem>()) system->Remove(this);
}

// ---- parameters ------------------------------------------------------------

void Animator::SetBool(std::string_view name, bool value) {
  if (!Bind()) return;
  int i = m_controller->FindParameter(name);
  // An unknown name, or a parameter of another type, is ignored without a log line.
  if (i >= 0 && m_controller->parameters[i].type == AnimatorParameterType::Bool)
    m_values[i] = value ? 1 : 0;
}

// Reading binds too, so a fresh copy answers with its defaults. Binding only
// fills the animator's own state.
bool Animator::GetBool(std::string_view name) const {
  // False also stands for unbound, unknown or of another type; GetInteger answers 0 in the same
  // cases.
  if (!const_cast<Animator*>(this)->Bind()) return false;
  int i = m_controller->FindParameter(name);
  return i >= 0 && m_controller->parameters[i].type == AnimatorParameterType::Bool &&
         m_values[i] != 0;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (!Bind()) return;
  int i = m_controller->FindParameter(name);
  if (i >= 0 && m_controller->parameters[i].type == AnimatorParameterType::Int) m_values[i] = value;
}

int Animator::GetInteger(std::string_view name) const {
  if (!const_cast<Animator*>(this)->Bind()) return 0;
  int i = m_controller->FindParameter(name);
  return i >= 0 && m_controller->parameters[i].type == AnimatorParameterType::Int ? m_values[i] : 0;
}

// ---- states ----------------------------------------------------------------

const AnimatorState* Animator::CurrentState() const {
  return m_bound && m_state >= 0 ? &m_controller->states[m_state] : nullptr;
}

const std::string& Animator::GetCurrentStateName() const {
  // The result is a reference, so the empty name has to outlive the call.
  static const std::string none;
  const AnimatorState* s = CurrentState();
  return s ? s->name : none;
}

bool Animator::IsInState(std::string_view state) const {
  const AnimatorState* s = CurrentState();
  return s && s->name == state;
}

float Animator::NormalizedTime() const {
  const AnimatorState* s = CurrentState();
  if (!s) return 0;
  return static_cast<float>(s->loop ? m_time : std::clamp(m_time, 0.0, 1.0));
}

void Animator::Play(std::string_view state, float normalizedTime) {
  if (!Bind()) return;
  int i = m_controller->FindState(state);
  if (i < 0) {
    Log::Warning("Animator on " + Node()->Name() + ": no state \"" + std::string(state) + "\" in " +
                 m_controller->name);
    return;
  }
  // A NaN or infinite start would freeze the state there for good.
  SwitchTo(i, std::isfinite(normalizedTime) ? normalizedTime : 0.0f, 0);
}

void Animator::SwitchTo(int state, double normalizedTime, float blendSeconds) {
  // Counts hooks that are still running further up the call stack, not switches per frame.
  if (m_reentry >= kMaxReentry) {
    Log::Error("Animator on " + Node()->Name() + ": state hooks keep switching states; stopped");
    return;
  }
  ++m_reentry;
  // Runs while m_state is still the old state, so exit hooks see the state they leave. If one of
  // them calls Play, the assignments below override it.
  Exit();
  --m_reentry;
  m_state = state;
  m_time = normalizedTime;
  m_entered = false;
  ++m_serial;
  m_blendTime = 0;
  m_blendDuration = blendSeconds;
  if (blendSeconds > 0) {
    // Fade from wherever the bones stand now.
    const AnimatorState& s = m_controller->states[state];
    // Captured per track of the new clip. A switch in the middle of a fade starts from the
    // half-blended pose, so the bones do not jump.
    std::size_t n = s.clip ? s.clip->tracks.size() : 0;
    for (std::size_t i = 0; i < n; ++i) {
      SceneNode* bone = m_bones[m_boneStart[state] + i].Get();
      m_fromRotation[i] = bone ? bone->LocalRotation() : Quat{};
      m_fromPosition[i] = bone ? bone->LocalPosition() : Vec3{};
    }
  }
}

void Animator::Enter() {
  // Set before the hooks, so that a Play from one of them runs this state's exit hooks and clears
  // the flag again for Step's loop.
  m_entered = true;
  const std::uint32_t serial = m_serial;
  ++m_reentry;
  for (auto& b : m_behaviours[m_state]) {
    b->OnStateEnter(*this);
    if (serial != m_serial) break;  // the hook played another state
  }
  --m_reentry;
  // A state left during its own enter hooks is not announced.
  if (serial != m_serial || !CurrentState()) return;
  Ref<Animator> self(this);
  m_stateEntered.Emit(CurrentState()->name);
}

void Animator::SendEvent(std::string_view eventName) {
  Ref<Animator> self(this);
  // The first receiver on this node or above it hears it, then the signal.
  if (auto* receiver = Node()->GetComponentInParent<AnimationEventReceiver>())
    receiver->OnAnimationEvent(*this, eventName);
  // The receiver may have destroyed the animator; the Ref is null then and m_event must not be
  // touched.
  if (self) m_event.Emit(eventName);
}

void Animator::Exit() {
  if (!m_entered || m_state < 0) return;
  // Cleared first, so a hook that calls Play does not run the exit hooks a second time.
  m_entered = false;
  for (auto& b : m_behaviours[m_state]) b->OnStateExit(*this);
}

// All conditions must hold, and an empty list holds. Bools are kept as 0 or 1 among the integers.
bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
  for (const auto& c : transition.conditions) {
    int v = m_values[c.parameter];
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::True:
        ok = v != 0;
        break;
      case ConditionMode::False:
        ok = v == 0;
        break;
      case ConditionMode::Equals:
        ok = v == c.threshold;
        break;
      case ConditionMode::NotEquals:
        ok = v != c.threshold;
        break;
      case ConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case ConditionMode::Less:
        ok = v < c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

int Animator::PickTransition(double previous, double now) const {
  const auto& all = m_controller->transitions;
  const bool loop = m_controller->states[m_state].loop;
  // List order is priority: the first transition that passes wins, and any-state ones get no
  // precedence.
  for (std::size_t i = 0; i < all.size(); ++i) {
    const AnimatorTransition& t = all[i];
    if (t.from == AnimatorTransition::kAnyState) {
      // Otherwise an any-state transition whose conditions stay true would restart its own target
      // every frame.
      if (t.to == m_state && !t.canTransitionToSelf) continue;
    } else if (t.from != m_state) {
      continue;
    }
    if (t.hasExitTime && !ExitTimePassed(previous, now, t.exitTime, loop)) continue;
    if (!ConditionsHold(t)) continue;
    return static_cast<int>(i);
  }
  return -1;
}

// ---- the frame -------------------------------------------------------------

void Animator::Step(float dt) {
  if (!Bind() || m_state < 0) return;
  // A state not yet entered is not advanced, so its first pose is at its start time.
  if (m_entered) {
    const AnimatorState& state = m_controller->states[m_state];
    const double previous = m_time;
    // Seconds become loops: dt 0.5 at speeds 1 and 2 with Length() 4 adds 0.25.
    m_time += static_cast<double>(dt) * state.speed * speed / state.Length();
    if (!std::isfinite(m_time)) m_time = previous;  // a zero-length clip or a runaway speed
    // Fades run in plain seconds, whatever the playback speeds.
    m_blendTime += dt;
    const std::uint32_t serial = m_serial;
    const float t = NormalizedTime();
    for (auto& b : m_behaviours[m_state]) {
      b->OnStateUpdate(*this, t);
      if (serial != m_serial) break;
    }
    // After a hook has switched states, previous and m_time belong to different states, so no
    // transition is tested.
    if (serial == m_serial) {
      int picked = PickTransition(previous, m_time);
      if (picked >= 0) {
        const AnimatorTransition& tr = m_controller->transitions[picked];
        SwitchTo(tr.to, 0, tr.duration);
      }
    }
  }
  // A new state (transition or Play) is entered in the frame it starts.
  for (int guard = 0; !m_entered && guard < kMaxReentry; ++guard) Enter();
  // Gives up for this frame only; the next Step tries to enter again.
  if (!m_entered && !m_loopReported) {
    m_loopReported = true;
    Log::Error("Animator on " + Node()->Name() + ": state enter hooks keep playing other states");
  }
  Sample();
}

void Animator::Sample() {
  const AnimatorState& state = m_controller->states[m_state];
  if (!state.clip) return;
  const AnimationClip& clip = *state.clip;
  // Looping wraps, also backwards: 2.25 gives 0.25 and -0.25 gives 0.75. Otherwise the pose holds
  // at either end.
  double phase = state.loop ? m_time - std::floor(m_time) : std::clamp(m_time, 0.0, 1.0);
  const float at = static_cast<float>(phase) * clip.length;
  const float w = m_blendDuration > 0 ? Clamp01(m_blendTime / m_blendDuration) : 1.0f;
  const std::size_t first = m_boneStart[m_state];
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    SceneNode* bone = m_bones[first + i].Get();
    if (!bone) continue;
    const BoneTrack& track = clip.tracks[i];
    if (!track.rotation.empty()) {
      Quat q = AnimationClip::SampleRotation(track.rotation, at);
      // Blends from the captured pose, not the bone's present one, which already holds part of the
      // blend. At 0.1 s of a 0.4 s fade, w is 0.25.
      bone->SetLocalRotation(w < 1 ? Quat::Slerp(m_fromRotation[i], q, w) : q);
    }
    if (!track.position.empty()) {
      Vec3 p = AnimationClip::SamplePosition(track.position, at);
      bone->SetLocalPosition(w < 1 ? Vec3::Lerp(m_fromPosition[i], p, w) : p);
    }
  }
}

}  // namespace engine
