#pragma once
// Dresses one character model from what the shop has equipped: the skin
// colour on the shared body material, a head piece and a weapon per hand,
// each a pooled copy sitting exactly on its bone.
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneNode.h"

namespace game {

struct ItemSkinBodyPartData;
struct ItemSkinData;

class PlayerSkin : public engine::Behaviour {
  BX_BEHAVIOUR(PlayerSkin)
 public:
  engine::Ref<engine::SceneNode> headPosition;
  engine::Ref<engine::SceneNode> head;
  engine::Ref<engine::SceneNode> weaponRightPosition;
  engine::Ref<engine::SceneNode> weaponRight;
  engine::Ref<engine::SceneNode> weaponLeftPosition;
  engine::Ref<engine::SceneNode> weaponLeft;
  // The shared material whose colour is the skin colour (every model naming
  // it changes with it, in battle and on the avatar alike).
  std::string materialBody;

  void LoadData();
  void SetWeapon(const ItemSkinData* weaponItemData);
  void CreateSkinBodyPart(const ItemSkinBodyPartData* data);
  void ResetSkinAll();

 private:
  static void Recycle(engine::Ref<engine::SceneNode>& piece);
  void CreateParts(const ItemSkinData* item);
};

}  // namespace game
