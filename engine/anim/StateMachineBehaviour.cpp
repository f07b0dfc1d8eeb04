/*
 * Registers the state behaviour base with Behaviour as its parent.
 */
#include "engine/anim/StateMachineBehaviour.h"

namespace engine {

BX_REGISTER(StateMachineBehaviour, Behaviour);

}  // namespace engine
