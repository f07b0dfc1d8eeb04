#pragma once
// One sector label of the multiplier dial ("x2" .. "x5"), spawned from the
// catalogue's ItemSpinText template.
#include <string_view>

#include "engine/scene/Behaviour.h"
#include "engine/ui/Text.h"

namespace game {

class ItemSpinText : public engine::Behaviour {
  BX_BEHAVIOUR(ItemSpinText)
 public:
  engine::Ref<engine::Text> giftText;

  void SetText(std::string_view text);
};

}  // namespace game
