// Ease names for content ("easeTweenOn": "OutBack"), as the ease module spells them.
#include "engine/scene/EnumNames.h"
#include "engine/tween/Ease.h"

namespace game {
namespace {
using engine::Ease;
// Each pair ties the text written in content to its enumerator, and the text repeats the
// enumerator's spelling exactly. Ten families come as In, Out and InOut; Linear stands alone, and
// Flash has a plain form besides its three. Changing a string here breaks content that still uses
// the old spelling, even though the enum itself is untouched. An enumerator added to Ease needs
// its own pair to have a name in this list.
BX_ENUM_NAMES(Ease, {"Linear", Ease::Linear}, {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine},
              {"InOutSine", Ease::InOutSine}, {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad},
              {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic},
              {"OutCubic", Ease::OutCubic}, {"InOutCubic", Ease::InOutCubic},
              {"InQuart", Ease::InQuart}, {"OutQuart", Ease::OutQuart},
              {"InOutQuart", Ease::InOutQuart}, {"InQuint", Ease::InQuint},
              {"OutQuint", Ease::OutQuint}, {"InOutQuint", Ease::InOutQuint},
              {"InExpo", Ease::InExpo}, {"OutExpo", Ease::OutExpo}, {"InOutExpo", Ease::InOutExpo},
              {"InCirc", Ease::InCirc}, {"OutCirc", Ease::OutCirc}, {"InOutCirc", Ease::InOutCirc},
              {"InElastic", Ease::InElastic}, {"OutElastic", Ease::OutElastic},
              {"InOutElastic", Ease::InOutElastic}, {"InBack", Ease::InBack},
              {"OutBack", Ease::OutBack}, {"InOutBack", Ease::InOutBack},
              {"InBounce", Ease::InBounce}, {"OutBounce", Ease::OutBounce},
              {"InOutBounce", Ease::InOutBounce}, {"Flash", Ease::Flash},
              {"InFlash", Ease::InFlash}, {"OutFlash", Ease::OutFlash},
              {"InOutFlash", Ease::InOutFlash});
}  // namespace
}  // namespace game
