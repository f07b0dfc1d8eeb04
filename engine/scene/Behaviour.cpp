/*
 * Keeps a behaviour's enabled state and its hooks in step, and passes its routines to the world's
 * scheduler under the behaviour's own id.
 */
#include "engine/scene/Behaviour.h"

#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"

namespace engine {

const TypeInfo& Behaviour::StaticType() {
  static const TypeInfo info{"Behaviour", nullptr, {}, nullptr, false};
  return info;
}

Behaviour::~Behaviour() {
  // A zero m_worldIndex means there is nothing to unregister.
  if (m_node && m_worldIndex) m_node->GetWorld().Unregister(this);
}

World& Behaviour::GetWorld() const { return m_node->GetWorld(); }

bool Behaviour::IsActiveAndEnabled() const {
  return m_enabled && m_node && m_node->ActiveInHierarchy();
}

void Behaviour::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  // On an inactive node only the flag changes; no hook runs here.
  if (!m_node || !m_node->ActiveInHierarchy()) return;
  if (enabled && !m_enabledCalled) {
    // Set before the hook, so a SetEnabled(false) made inside OnEnable still gets its matching
    // OnDisable.
    m_enabledCalled = true;
    OnEnable();
    GetWorld().QueueStart(this);
  } else if (!enabled && m_enabledCalled) {
    m_enabledCalled = false;
    OnDisable();
  }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  // Another behaviour's member routine runs as that behaviour's: its `this`
  // is the one that must stay alive and active.
  ObjectId bound = routine.BoundObject();
  if (bound && bound != Id()) {
    if (auto* other = dynamic_cast<Behaviour*>(LookupObject(bound)))
      return other->StartRoutine(std::move(routine));
    return {};
  }
  if (!m_node || !m_node->ActiveInHierarchy() || m_destroyQueued) return {};
  // The routine runs to its first wait inside this call. The handle comes back empty if it has
  // already finished by then.
  return GetWorld().Routines().Start(std::move(routine), Id());
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  // The scheduler ignores a handle whose routine has ended.
  if (m_node) GetWorld().Routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
  if (m_node) GetWorld().Routines().StopAll(Id());
}

}  // namespace engine
