/*
 * Fills three slots, the head and one weapon for each hand, with pooled copies of the equipped
 * items' parts. LoadData clears all three and dresses the model anew, while SetWeapon touches only
 * the hands; both create their pieces through CreateSkinBodyPart.
 */
#include "game/battle/souls/PlayerSkin.h"

#include "engine/render/Material.h"
#include "engine/scene/TypeInfo.h"
#include "game/economy/ItemSkinData.h"
#include "game/economy/UIShop.h"
#include "game/framework/VornObjectPool.h"

namespace game {

BX_REGISTER(PlayerSkin, engine::Behaviour, BX_FIELD(headPosition), BX_FIELD(head),
            BX_FIELD(weaponRightPosition), BX_FIELD(weaponRight), BX_FIELD(weaponLeftPosition),
            BX_FIELD(weaponLeft), BX_FIELD(materialBody));

using PartType = ItemSkinBodyPartData::Type;
using TypeSkin = ItemSkinData::TypeSkin;

namespace {

ItemSkinData* Equipped(TypeSkin type) {
  UIShop* shop = UIShop::Instance;
  return shop ? shop->GetItemDataUsedAt(type) : nullptr;
}

}  // namespace

void PlayerSkin::Recycle(engine::Ref<engine::SceneNode>& piece) {
  if (engine::SceneNode* n = piece.Get()) Vorn::VornObjectPoolFunc::Recycle(n);
  // The slot is cleared along with the recycling, so it cannot keep pointing at a node the pool
  // may hand out again.
  piece.Reset();
}

void PlayerSkin::ResetSkinAll() {
  Recycle(head);
  Recycle(weaponLeft);
  Recycle(weaponRight);
}

void PlayerSkin::CreateParts(const ItemSkinData* item) {
  if (!item || item->BodyPartCount() == 0) return;
  for (const ItemSkinBodyPartData& part : item->itemSkinBodyParts) CreateSkinBodyPart(&part);
}

void PlayerSkin::LoadData() {
  ResetSkinAll();
  CreateParts(Equipped(TypeSkin::HEAD));
  if (ItemSkinData* skin = Equipped(TypeSkin::SKIN); skin && !materialBody.empty())
    engine::MaterialLibrary::Get(materialBody).SetColor(skin->SkinColor);
  CreateParts(Equipped(TypeSkin::WEAPON));
}

void PlayerSkin::SetWeapon(const ItemSkinData* weaponItemData) {
  // Both hands are emptied first, so that changing from a pair to a single weapon leaves no old
  // piece in the other hand. A null item simply leaves both empty.
  Recycle(weaponLeft);
  Recycle(weaponRight);
  CreateParts(weaponItemData);
}

void PlayerSkin::CreateSkinBodyPart(const ItemSkinBodyPartData* data) {
  if (!data || !data->itemTemplate) return;
  engine::Ref<engine::SceneNode>* slot = nullptr;
  engine::SceneNode* at = nullptr;
  switch (data->type) {
    case PartType::WeaponLeft:
      slot = &weaponLeft, at = weaponLeftPosition.Get();
      break;
    case PartType::WeaponRight:
      slot = &weaponRight, at = weaponRightPosition.Get();
      break;
    case PartType::Head:
      slot = &head, at = headPosition.Get();
      break;
    case PartType::None:
      return;
  }
  if (!slot) return;
  // A second piece of the same kind replaces the first: send the first back
  // rather than leave it hanging on the model.
  Recycle(*slot);
  engine::SceneNode* piece = Vorn::VornObjectPoolFunc::Sqawn(data->itemTemplate.Get(), nullptr);
  if (!piece) return;
  *slot = piece;
  // The parent is set before the scale, position and angles below, because those are relative to
  // it: zero offsets and unit scale then put the piece exactly on its bone.
  if (at) piece->SetParent(at, true);
  piece->SetLocalScale({1, 1, 1});
  piece->SetLocalPosition({0, 0, 0});
  piece->SetLocalEulerAngles({0, 0, 0});
}

}  // namespace game
