/*
 * Registers the hit record's fields and the text name of each push mode; the spelling "Midle" is
 * such a name.
 */
#include "game/battle/bodies/HitAttack.h"

#include "engine/scene/EnumNames.h"

namespace game {

BX_ENUM_NAMES(ForceAttackMode, {"Head", ForceAttackMode::Head}, {"Midle", ForceAttackMode::Midle},
              {"Hip", ForceAttackMode::Hip}, {"Complete", ForceAttackMode::Complete});

BX_REGISTER_RECORD(HitAttack, BX_FIELD(percent), BX_FIELD(force), BX_FIELD(forceAttackMode));

}  // namespace game
