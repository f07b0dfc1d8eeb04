#pragma once
// A weapon record of the template catalogue. The game reads only how many there are: that count
// bounds the weapon ids the level generator draws, so it must not exceed the shop's weapons.
#include <string>

#include "engine/scene/SceneNode.h"
#include "engine/scene/TypeInfo.h"

namespace game {

struct WeaponInfo {
  BX_RECORD(WeaponInfo)

  std::string texture;  // picture name
  engine::Ref<engine::SceneNode> WeaponObj;
  std::string WeaponObjName;  // as the catalogue file names it
  float stat = 0;
  int playerIndex = 0;
};

}  // namespace game
