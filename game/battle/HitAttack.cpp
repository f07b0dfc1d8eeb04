/*
 * Registers the hit record's fields and the names of its force modes for content, which must use
 * these exact spellings.
 */
#include "game/battle/HitAttack.h"

#include "engine/scene/EnumNames.h"

namespace game {

BX_ENUM_NAMES(RagDoll::ForceAttackMode, {"Head", RagDoll::ForceAttackMode::Head},
              {"Midle", RagDoll::ForceAttackMode::Midle}, {"Hip", RagDoll::ForceAttackMode::Hip},
              {"Complete", RagDoll::ForceAttackMode::Complete});

BX_REGISTER_RECORD(HitAttack, BX_FIELD(percent), BX_FIELD(force), BX_FIELD(forceAttackMode));

}  // namespace game
