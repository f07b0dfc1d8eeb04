/*
 * Writes the given text into the referenced label, doing nothing when giftText is unset.
 */
#include "game/ui/ItemSpinText.h"

#include "engine/scene/TypeInfo.h"

namespace game {

BX_REGISTER(ItemSpinText, engine::Behaviour, BX_FIELD(giftText));

void ItemSpinText::SetText(std::string_view text) {
  if (engine::Text* t = giftText.Get()) t->SetText(text);
}

}  // namespace game
