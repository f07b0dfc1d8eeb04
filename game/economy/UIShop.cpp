/*
 * Keeps four ordered lists of skin entries, filled by content or from a catalogue file, and turns
 * purchases, ad views and equips into writes to the world's prefs store. Buy picks a currency
 * charge and hands over to BuyWith; BuyWith, AddRewardView and Equip find the entry's list with
 * ListOf, then let EquipIn clear that list and mark the one entry used. They commit their store
 * scope before calling ReloadPlayerSkin, so the listener reads settled data. Callers hold
 * references and pointers into the vectors, so a list must not be resized while one is in use.
 */
#include "game/economy/UIShop.h"

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/store/PrefsStore.h"
#include "game/economy/DataManager.h"
#include "game/economy/ItemSkinCatalogue.h"
#include "game/framework/GameStore.h"

namespace game {

BX_REGISTER(UIShop, Vorn::VornBehaviour, BX_FIELD(skinsFile), BX_FIELD(headItemDatas),
            BX_FIELD(skinItemDatas), BX_FIELD(costumeItemDatas), BX_FIELD(weaponItemDatas));

void UIShop::Awake() {
  VornBehaviour::Awake();
  // One filled list is enough to skip the file: content that supplies only weapons keeps its other
  // three lists empty.
  bool supplied = !headItemDatas.empty() || !skinItemDatas.empty() || !costumeItemDatas.empty() ||
                  !weaponItemDatas.empty();
  if (!supplied && !skinsFile.empty()) LoadCatalogue();
  // Keys follow positions, so number at once: a lookup made before Start must already read the
  // right keys.
  for (ItemList* list : {&headItemDatas, &skinItemDatas, &costumeItemDatas, &weaponItemDatas})
    for (std::size_t i = 0; i < list->size(); ++i) (*list)[i].ID = static_cast<int>(i);
}

void UIShop::Start() { Init(); }

bool UIShop::LoadCatalogue() {
  std::filesystem::path path(skinsFile);
  if (path.is_relative())
    path = std::filesystem::path(GetWorld().Services().ContentFolder()) / path;
  SkinCatalogueLoad load = LoadSkinCatalogue(path.string(), skinsFile);
  // Nothing has been assigned yet, so a failed load leaves all four lists as they were.
  if (!load.ok) {
    engine::Log::Error(load.error);
    return false;
  }
  headItemDatas = std::move(load.catalogue.headItemDatas);
  skinItemDatas = std::move(load.catalogue.skinItemDatas);
  costumeItemDatas = std::move(load.catalogue.costumeItemDatas);
  weaponItemDatas = std::move(load.catalogue.weaponItemDatas);
  TemplateLookup templates = TemplatesOf(GetWorld());
  for (ItemList* list : {&headItemDatas, &skinItemDatas, &costumeItemDatas, &weaponItemDatas}) {
    // An unresolved template name is only logged; the load still succeeds.
    for (const std::string& name : ResolveSkinTemplates(*list, templates))
      engine::Log::Warning(skinsFile + ": no template named " + name);
  }
  return true;
}

void UIShop::Init() {
  // The default pieces of every category are put on together.
  engine::PrefsStore::Scope scope(StoreOf(GetWorld()));
  for (ItemList* list : {&headItemDatas, &skinItemDatas, &costumeItemDatas, &weaponItemDatas}) {
    ItemSkinData* byDefault = nullptr;
    bool anyUsed = false;
    for (std::size_t i = 0; i < list->size(); ++i) {
      ItemSkinData& entry = (*list)[i];
      entry.ID = static_cast<int>(i);
      // The pointer stays valid because the loop never grows the list. Only the first Default
      // entry is kept: with Default entries at 1 and 3 and nothing equipped, entry 1 is put on.
      if (!byDefault && entry.typeUnlock == TypeUnlock::Default) byDefault = &entry;
      if (!anyUsed && entry.GetUsed()) anyUsed = true;
    }
    if (!anyUsed && byDefault) byDefault->SetUsed(true);
  }
  scope.Commit();
  ReloadPlayerSkin();
}

UIShop::ItemList* UIShop::GetItemDatas(TypeSkin typeSkin) {
  switch (typeSkin) {
    case TypeSkin::HEAD:
      return &headItemDatas;
    case TypeSkin::SKIN:
      return &skinItemDatas;
    case TypeSkin::COSTUME:
      return &costumeItemDatas;
    case TypeSkin::WEAPON:
      return &weaponItemDatas;
    case TypeSkin::NONE:
      return nullptr;
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return nullptr;
}

ItemSkinData* UIShop::GetItemDataUsedAt(TypeSkin typeSkin) {
  ItemList* list = GetItemDatas(typeSkin);
  return list ? GetItemDatasUsedFrom(*list) : nullptr;
}

ItemSkinData* UIShop::GetItemDatasUsedFrom(ItemList& list) {
  for (ItemSkinData& entry : list)
    if (entry.GetUsed()) return &entry;
  return nullptr;
}

ItemSkinData* UIShop::GetWeaponItemDataAt(int index) {
  // The check is made on the signed value, since -1 cast to size_t would become a huge index. With
  // three weapons, 0 to 2 are accepted and 3 gives nullptr.
  if (index < 0 || index >= static_cast<int>(weaponItemDatas.size())) return nullptr;
  return &weaponItemDatas[static_cast<std::size_t>(index)];
}

ItemSkinData* UIShop::GetDataDefault(ItemList& list) {
  for (ItemSkinData& entry : list)
    if (entry.typeUnlock == TypeUnlock::Default) return &entry;
  return nullptr;
}

// Matches by address, not by content: the entry must be the very element stored in a list, and a
// copy of it yields nullptr.
UIShop::ItemList* UIShop::ListOf(const ItemSkinData& entry) {
  for (ItemList* list : {&headItemDatas, &skinItemDatas, &costumeItemDatas, &weaponItemDatas}) {
    if (!list->empty() && &entry >= list->data() && &entry < list->data() + list->size())
      return list;
  }
  return nullptr;
}

bool UIShop::Buy(ItemSkinData& entry) {
  switch (entry.typeUnlock) {
    case TypeUnlock::Coin:
      return BuyWith(entry, &DataManager::RemoveCoin);
    case TypeUnlock::Gem:
      return BuyWith(entry, &DataManager::RemoveGem);
    default:
      return false;
  }
}

bool UIShop::BuyWith(ItemSkinData& entry, const std::function<bool(float price)>& charge) {
  if (entry.typeUnlock != TypeUnlock::Coin && entry.typeUnlock != TypeUnlock::Gem) return false;
  // Refusing an unlocked entry before the charge keeps it from being paid for twice. An empty
  // charge is refused too, because calling an empty std::function throws.
  if (entry.isUnlocked() || !charge) return false;
  ItemList* list = ListOf(entry);
  {
    // Charge, unlock and equip are one transaction: a failure anywhere before Commit rolls
    // the charge back with the rest, so coins are never taken for nothing.
    engine::PrefsStore::Scope scope(StoreOf(GetWorld()));
    if (!charge(entry.price)) return false;
    entry.OnBuy(entry.price);
    if (!entry.GetUnlocked()) return false;
    // An entry that is in none of the lists is unlocked but not equipped here, whereas Equip marks
    // such an entry used.
    if (list) EquipIn(*list, entry);
    scope.Commit();
  }
  ReloadPlayerSkin();
  return true;
}

bool UIShop::AddRewardView(ItemSkinData& entry) {
  if (entry.typeUnlock != TypeUnlock::Reward) return entry.isUnlocked();
  if (entry.isUnlocked()) return true;
  ItemList* list = ListOf(entry);
  {
    engine::PrefsStore::Scope scope(StoreOf(GetWorld()));
    entry.OnBuy(1);
    if (!entry.GetUnlocked()) {
      // Unlike the failed path in BuyWith, this one commits: the view has to be remembered
      // although the entry is still locked. At a price of 3, the first two views end here and the
      // third goes on to equip.
      scope.Commit();
      return false;
    }
    if (list) EquipIn(*list, entry);
    scope.Commit();
  }
  ReloadPlayerSkin();
  return true;
}

bool UIShop::Equip(ItemSkinData& entry) {
  if (!entry.isUnlocked()) return false;
  ItemList* list = ListOf(entry);
  {
    engine::PrefsStore::Scope scope(StoreOf(GetWorld()));
    if (list)
      EquipIn(*list, entry);
    else
      entry.SetUsed(true);
    scope.Commit();
  }
  ReloadPlayerSkin();
  return true;
}

void UIShop::EquipIn(ItemList& list, ItemSkinData& entry) {
  // Clearing must come first, because it covers the whole list including this entry; the other way
  // round, the new choice would be wiped again.
  ClearUsed(list);
  entry.SetUsed(true);
}

void UIShop::ClearUsed(ItemList& list) {
  for (ItemSkinData& other : list) {
    if (other.isUnlocked()) {
      other.SetUsed(false);
    } else if (other.GetUsed()) {
      // A locked entry can still carry a use key moved onto it when content reordered its list
      // (SetUsed ignores it). Left standing it would stay the category's first equipped entry
      // whatever the player picks, so it is cleared here.
      StoreOf(GetWorld()).SetInt(other.GetNameUsed(), 0);
    }
  }
}

bool UIShop::Remove(ItemSkinData& entry) {
  if (!entry.isUnlocked() || !entry.GetUsed()) return false;
  ItemList* list = ListOf(entry);
  {
    engine::PrefsStore::Scope scope(StoreOf(GetWorld()));
    if (list) {
      ClearUsed(*list);
      // Removing the Default entry itself clears it and puts it straight back on, and the call
      // still returns true. A list without a Default entry ends with nothing equipped.
      if (ItemSkinData* fallback = GetDataDefault(*list)) fallback->SetUsed(true);
    } else {
      entry.SetUsed(false);
    }
    scope.Commit();
  }
  ReloadPlayerSkin();
  return true;
}

void UIShop::ReloadPlayerSkin() {
  if (onReloadPlayerSkin) onReloadPlayerSkin();
}

}  // namespace game
