/*
 * Registers SoulFloor as a VornBehaviour, with no fields listed.
 */
#include "game/battle/souls/SoulFloor.h"

namespace game {

BX_REGISTER(SoulFloor, Vorn::VornBehaviour);

}  // namespace game
