/*
 * Registers the abstract floor type under its behaviour base, nothing else.
 */
#include "game/battle/SoulFloor.h"

namespace game {

BX_REGISTER(SoulFloor, Vorn::VornBehaviour);

}  // namespace game
