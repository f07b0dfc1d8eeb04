#pragma once
// The skin shop, catalogue side: the four category lists and the lookups the rest of the game
// makes (the equipped entry of a category, a weapon by index), the numbering and default
// equipment done before the first frame, and the data side of buying, equipping and removing.
//
// The shop screen (tabs, one SkinItemUI row per entry, the free-coins button, the start screen's
// notice) is built on top of this. Its rows call Buy / AddRewardView / Equip / Remove and then
// redraw from the store; `itemUI` on each entry is where a row registers itself, and
// `onReloadPlayerSkin` is where the HUD hooks the start-screen avatar reload.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Callback.h"
#include "engine/scene/Instance.h"
#include "game/economy/ItemSkinData.h"
#include "game/framework/VornBehaviour.h"

namespace game {

class UIShop : public Vorn::VornBehaviour {
  BX_BEHAVIOUR(UIShop)
 public:
  using TypeSkin = ItemSkinData::TypeSkin;
  using TypeUnlock = ItemSkinData::TypeUnlock;
  using ItemList = std::vector<ItemSkinData>;

  static constexpr engine::InstanceOf<UIShop> Instance{};

  // The catalogue file below the content folder, read on creation when content supplied no
  // entries. Its order is part of the saved-data format.
  std::string skinsFile = "skins.json";
  ItemList headItemDatas;
  ItemList skinItemDatas;
  ItemList costumeItemDatas;
  ItemList weaponItemDatas;

  // Called whenever what the player wears may have changed (after Init and after a buy, equip
  // or remove), so the start-screen avatar can redress.
  engine::Callback<> onReloadPlayerSkin;

  void Awake() override;
  void Start() override;

  // Reads skinsFile into the four lists (all or nothing) and resolves template names. False,
  // with an error line, when the file is missing or broken; the lists are then left empty.
  bool LoadCatalogue();

  // Numbering and default equipment, in the order heads, skins, costumes, weapons: every entry
  // gets its list position as ID, and a list with nothing equipped has its first Default entry
  // equipped (its use key stored).
  void Init();

  // ---- lookups
  // The list of a category; nullptr for NONE.
  ItemList* GetItemDatas(TypeSkin typeSkin);
  // The first equipped entry of the category in list order, or nullptr (also for NONE).
  ItemSkinData* GetItemDataUsedAt(TypeSkin typeSkin);
  static ItemSkinData* GetItemDatasUsedFrom(ItemList& list);
  // nullptr when index is below 0 or not below the number of weapons.
  ItemSkinData* GetWeaponItemDataAt(int index);
  ItemList& weaponItemDataList() { return weaponItemDatas; }
  // The first Default entry of a list, or nullptr.
  static ItemSkinData* GetDataDefault(ItemList& list);

  // ---- buying and equipping (what the screen's rows call)
  // A Coin or Gem entry: charges its price and unlocks and equips it, all in one store
  // transaction. False, with nothing changed, when the balance is short, the entry is already
  // unlocked or it is not sold for coins or gems.
  bool Buy(ItemSkinData& entry);
  // The same with any charge (true when it took the price); the charge and the unlock land
  // together or not at all, even when something fails between them.
  bool BuyWith(ItemSkinData& entry, const std::function<bool(float price)>& charge);
  // One more watched ad for a Reward entry; the view that reaches its price unlocks and equips
  // it. Returns whether the entry is unlocked now. A view that does not unlock it leaves the
  // category's current choice equipped.
  bool AddRewardView(ItemSkinData& entry);
  // Equips an unlocked entry and unequips the rest of its category; false for a locked one.
  bool Equip(ItemSkinData& entry);
  // Unequips an equipped entry; the category's Default entry, if any, is equipped instead.
  bool Remove(ItemSkinData& entry);

 private:
  ItemList* ListOf(const ItemSkinData& entry);
  // Equip's writes, inside the caller's store scope.
  void EquipIn(ItemList& list, ItemSkinData& entry);
  // Unequips every entry of a list, inside the caller's store scope.
  void ClearUsed(ItemList& list);
  void ReloadPlayerSkin();
};

}  // namespace game
