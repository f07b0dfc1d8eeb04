/*
 * Runs the shop against a small catalogue and an empty store. Waking the shop numbers its entries
 * by position, and by the end of the first frame each category wears its saved choice or its first
 * Default entry. After that Buy, AddRewardView, Equip and Remove change the saved keys, and the
 * tests compare the stored keys with what GetItemDataUsedAt returns, since the two must agree.
 * Further tests cover a charge that fails halfway, use keys left on locked entries, the shipped
 * catalogue and a broken catalogue file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/content/ContentLibrary.h"
#include "engine/store/PrefsStore.h"
#include "game/economy/DataManager.h"
#include "game/economy/UIShop.h"
#include "support/WorldFixture.h"

using engine::Prefs;
using game::DataManager;
using game::ItemSkinData;
using game::UIShop;
using TypeSkin = ItemSkinData::TypeSkin;
using TypeUnlock = ItemSkinData::TypeUnlock;

namespace {

// Leaves the ID alone, because the shop assigns it from the entry's position.
ItemSkinData Entry(TypeSkin type, TypeUnlock unlock, float price = 0, const char* avatar = "") {
  ItemSkinData e;
  e.type = type;
  e.typeUnlock = unlock;
  e.price = price;
  e.avatar = avatar;
  return e;
}

// A small catalogue: heads and weapons open with a Default entry, costumes have none, and
// the skins' Default entry is not the first.
class ShopTest : public testsupport::WorldTest {
 protected:
  void SetUp() override {
    engine::SetPrefs(nullptr);
    // Lets a shop whose lists are empty find the shipped catalogue.
    world.Services().SetContentFolder(engine::ContentLibrary::DefaultDirectory());
  }
  void TearDown() override { engine::SetPrefs(nullptr); }

  // With start set to false the shop exists but has not run its first frame, so a test can hook in
  // before the defaults are in place.
  UIShop* MakeShop(bool start = true) {
    engine::SceneNode* node = Node("Shop");
    shopNode = node;
    UIShop* s = node->AddComponent<UIShop>();
    if (start) Frames(1);
    return s;
  }

  // Content lists are set before the shop wakes, as a scene file would.
  UIShop* MakeFilledShop(bool start = true) {
    engine::SceneNode* node = Node("Shop");
    // Keeps the shop asleep while its lists are filled. SetActive(true) below wakes it, and an
    // active node would have woken it with empty lists.
    node->SetActive(false);
    shopNode = node;
    UIShop* s = node->AddComponent<UIShop>();
    // Prices mean different things here: 500 coins for the second head, 3 ad views for the third.
    s->headItemDatas = {Entry(TypeSkin::HEAD, TypeUnlock::Default),
                        Entry(TypeSkin::HEAD, TypeUnlock::Coin, 500),
                        Entry(TypeSkin::HEAD, TypeUnlock::Reward, 3)};
    // Two Default entries, neither of them first, so that picking the first Default differs both
    // from picking index 0 and from picking the last one.
    s->skinItemDatas = {Entry(TypeSkin::SKIN, TypeUnlock::Gem, 20),
                        Entry(TypeSkin::SKIN, TypeUnlock::Default),
                        Entry(TypeSkin::SKIN, TypeUnlock::Default)};
    s->costumeItemDatas = {Entry(TypeSkin::COSTUME, TypeUnlock::Coin, 100),
                           Entry(TypeSkin::COSTUME, TypeUnlock::Coin, 200)};
    s->weaponItemDatas = {Entry(TypeSkin::WEAPON, TypeUnlock::Default, 0, "sword"),
                          Entry(TypeSkin::WEAPON, TypeUnlock::Coin, 400, "axe"),
                          Entry(TypeSkin::WEAPON, TypeUnlock::Gem, 10, "spear")};
    // Odd IDs from content are renumbered: keys follow positions.
    for (ItemSkinData& e : s->weaponItemDatas) e.ID = 7;
    node->SetActive(true);
    if (start) Frames(1);
    return s;
  }

  // The node of the latest shop, kept so that a test can switch it off or destroy it.
  engine::Ref<engine::SceneNode> shopNode;
};

TEST_F(ShopTest, FreshStoreEquipsTheFirstDefaultEntryOfEachCategory) {
  int reloads = 0;
  UIShop* shop = MakeFilledShop(false);
  // Set before the first frame, or the one call made during start-up would be missed.
  shop->onReloadPlayerSkin = [&reloads] { ++reloads; };
  EXPECT_EQ(UIShop::Instance, shop);
  Frames(1);

  EXPECT_EQ(Prefs().GetInt("Used_Skin_HEAD_0"), 1);
  EXPECT_EQ(Prefs().GetInt("Used_Skin_SKIN_1"), 1);
  // The second Default entry must not be equipped along with the first.
  EXPECT_FALSE(Prefs().HasKey("Used_Skin_SKIN_2"));
  EXPECT_EQ(Prefs().GetInt("Used_Skin_WEAPON_0"), 1);
  EXPECT_EQ(shop->GetItemDataUsedAt(TypeSkin::HEAD), &shop->headItemDatas[0]);
  EXPECT_EQ(shop->GetItemDataUsedAt(TypeSkin::SKIN), &shop->skinItemDatas[1]);
  EXPECT_EQ(shop->GetItemDataUsedAt(TypeSkin::WEAPON), &shop->weaponItemDatas[0]);
  // No Default entry: nothing equipped, nothing stored.
  EXPECT_EQ(shop->GetItemDataUsedAt(TypeSkin::COSTUME), nullptr);
  EXPECT_FALSE(Prefs().HasKey("Used_Skin_COSTUME_0"));
  EXPECT_EQ(shop->GetItemDataUsedAt(TypeSkin::NONE), nullptr);
  // One call for the whole start-up, not one for each category.
  EXPECT_EQ(reloads, 1);
  // Default entries count as unlocked without any stored key.
  EXPECT_TRUE(shop->headItemDatas[0].isUnlocked());
  EXPECT_FALSE(Prefs().HasKey("Unlocked_Skin_HEAD_0"));

  // Switching the node off keeps Instance; only destroying the shop clears it.
  shopNode->SetActive(false);
  EXPECT_EQ(UIShop::Instance, shop);
  world.Destroy(shopNode.Get());
  Frames(1);
  EXPECT_EQ(UIShop::Instance, nullptr);
}

TEST_F(ShopTest, AnEarlierChoiceSurvivesARestart) {
  // Written before the shop exists, as if an earlier session had bought and equipped this head.
  Prefs().SetInt("Unlocked_Skin_HEAD_1", 1);
  Prefs().SetInt("Used_Skin_HEAD_1", 1);
  UIShop* shop = MakeFilledShop();
  // The Default entry is not touched at all when a valid choice is found; equipping it first and
  // replacing it later would leave a key behind.
  EXPECT_FALSE(Prefs().HasKey("Used_Skin_HEAD_0"));
  EXPECT_EQ(shop->GetItemDataUsedAt(TypeSkin::HEAD), &shop->headItemDatas[1]);
}

TEST_F(ShopTest, EntriesAreNumberedByPositionSoKeysFollowTheListOrder) {
  UIShop* shop = MakeFilledShop(false);
  // Numbered on creation already, so lookups before the first frame read the right keys.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(shop->weaponItemDatas[i].ID, i);
  Frames(1);
  DataManager::SetCoin(400);
  ASSERT_TRUE(shop->Buy(shop->weaponItemDatas[1]));
  EXPECT_EQ(Prefs().GetInt("Unlocked_Skin_WEAPON_1"), 1);

  // Reordering the list in content moves the saved unlock to whatever entry stands there now.
  engine::World other;
  // The second world gets the same store, so its shop reads the unlock that the first one saved.
  other.Services().Set<engine::PrefsStore>(Prefs());
  engine::SceneNode* node = other.CreateNode("Shop2");
  node->SetActive(false);
  UIShop* reordered = node->AddComponent<UIShop>();
  reordered->weaponItemDatas = {shop->weaponItemDatas[0], shop->weaponItemDatas[2],
                                shop->weaponItemDatas[1]};
  // Waking renumbers the copied entries. They arrive with IDs 0, 2 and 1 from the first shop and
  // would otherwise keep their old keys. Now the spear stands at 1 and reads the unlock bought for
  // the axe, while the axe at 2 reads as locked.
  node->SetActive(true);
  EXPECT_EQ(reordered->weaponItemDatas[1].avatar, "spear");
  EXPECT_TRUE(reordered->weaponItemDatas[1].isUnlocked());
  EXPECT_FALSE(reordered->weaponItemDatas[2].isUnlocked());
}

TEST_F(ShopTest, WeaponLookupsStayInsideTheList) {
  UIShop* shop = MakeFilledShop();
  // Compares addresses: the accessor must hand out the shop's own list, not a copy.
  EXPECT_EQ(&shop->weaponItemDataList(), &shop->weaponItemDatas);
  // The list has three entries, so -1 and 3 lie just outside it on either side and give null.
  EXPECT_EQ(shop->GetWeaponItemDataAt(-1), nullptr);
  EXPECT_EQ(shop->GetWeaponItemDataAt(3), nullptr);
  EXPECT_EQ(shop->GetWeaponItemDataAt(0)->avatar, "sword");
  EXPECT_EQ(shop->GetWeaponItemDataAt(2)->avatar, "spear");
  EXPECT_EQ(UIShop::GetItemDatasUsedFrom(shop->costumeItemDatas), nullptr);
  EXPECT_EQ(UIShop::GetDataDefault(shop->skinItemDatas), &shop->skinItemDatas[1]);
  EXPECT_EQ(UIShop::GetDataDefault(shop->costumeItemDatas), nullptr);
}

// One purchase attempt: the index of the weapon, the balances before, whether it goes through, and
// the balances after.
struct PurchaseCase {
  int weapon;
  float coins, gems;
  bool bought;
  float coinsAfter, gemsAfter;
};

TEST_F(ShopTest, BuyingChargesUnlocksAndEquipsOrChangesNothing) {
  const PurchaseCase cases[] = {
      {1, 399, 100, false, 399, 100},  // axe, 400 coins: short by one
      {1, 400, 0, true, 0, 0},         // exactly the price leaves 0
      {1, 1000, 5, true, 600, 5},
      {2, 1000, 9, false, 1000, 9},  // spear, 10 gems
      {2, 0, 12, true, 0, 2},
      {0, 1000, 100, false, 1000, 100},  // the Default entry is not for sale
  };
  for (const PurchaseCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "weapon " << c.weapon << " coins " << c.coins);
    engine::SetPrefs(nullptr);
    // Removes the previous row's shop at once, so that it is gone before the next one is made.
    if (shopNode) world.DestroyImmediate(shopNode.Get());
    UIShop* shop = MakeFilledShop();
    DataManager::SetCoin(c.coins);
    DataManager::SetGem(c.gems);
    ItemSkinData& entry = shop->weaponItemDatas[c.weapon];
    int reloads = 0;
    // Hooked up after the first frame, so the start-up call is not counted and a purchase has to
    // account for exactly one.
    shop->onReloadPlayerSkin = [&reloads] { ++reloads; };

    EXPECT_EQ(shop->Buy(entry), c.bought);
    EXPECT_EQ(DataManager::GetCoin(), c.coinsAfter);
    EXPECT_EQ(DataManager::GetGem(), c.gemsAfter);
    EXPECT_EQ(entry.GetUnlocked(), c.bought);
    ItemSkinData* worn = shop->GetItemDataUsedAt(TypeSkin::WEAPON);
    EXPECT_EQ(worn, c.bought ? &entry : &shop->weaponItemDatas[0]);
    // Equipping the bought weapon clears the sword's use key; a refused purchase leaves the sword
    // on.
    EXPECT_EQ(Prefs().GetInt("Used_Skin_WEAPON_0"), c.bought ? 0 : 1);
    EXPECT_EQ(reloads, c.bought ? 1 : 0);
    // Bought once, it is not charged again.
    if (c.bought) {
      // The charge must not depend on the balance alone: in the row with 1000 coins, 600 are left,
      // enough to pay the 400 a second time.
      EXPECT_FALSE(shop->Buy(entry));
      EXPECT_EQ(DataManager::GetCoin(), c.coinsAfter);
    }
  }
}

TEST_F(ShopTest, AFailureBetweenChargeAndUnlockLosesNoCoins) {
  UIShop* shop = MakeFilledShop();
  DataManager::SetCoin(1000);
  ItemSkinData& axe = shop->weaponItemDatas[1];
  // Takes the place of the payment step inside BuyWith: it really charges 400 of the 1000 coins,
  // then throws before the unlock can happen.
  auto chargeThenFail = [](float price) -> bool {
    EXPECT_TRUE(DataManager::RemoveCoin(price));
    EXPECT_EQ(DataManager::GetCoin(), 600);  // the charge was written...
    throw std::runtime_error("lost between charge and unlock");
  };
  // The exception reaches the caller, so whoever calls BuyWith has to expect whatever its charge
  // function throws.
  EXPECT_THROW(shop->BuyWith(axe, chargeThenFail), std::runtime_error);
  // ...and rolled back with the rest.
  EXPECT_EQ(DataManager::GetCoin(), 1000);
  EXPECT_FALSE(axe.isUnlocked());
  EXPECT_EQ(shop->GetItemDataUsedAt(TypeSkin::WEAPON), &shop->weaponItemDatas[0]);

  // A charge that succeeds lands with the unlock.
  EXPECT_TRUE(shop->BuyWith(axe, &DataManager::RemoveCoin));
  EXPECT_EQ(DataManager::GetCoin(), 600);
  EXPECT_TRUE(axe.isUnlocked());
}

TEST_F(ShopTest, RewardViewsUnlockAndEquipOnTheLastOneOnly) {
  UIShop* shop = MakeFilledShop();
  ItemSkinData& wizard = shop->headItemDatas[2];
  for (int view = 1; view <= 3; ++view) {
    SCOPED_TRACE(view);
    // The result says whether the entry is unlocked after the call, not whether the view was
    // counted: it is false, false, true, and stays true below for a view that is no longer added.
    EXPECT_EQ(shop->AddRewardView(wizard), view == 3);
    EXPECT_EQ(wizard.GetViewReward(), view);
    // A partial view keeps the current choice.
    EXPECT_EQ(shop->GetItemDataUsedAt(TypeSkin::HEAD),
              view == 3 ? &wizard : &shop->headItemDatas[0]);
  }
  // The last view also equips the entry, which takes the use key from the Default head.
  EXPECT_EQ(Prefs().GetInt("Used_Skin_HEAD_0"), 0);
  // Further views count for nothing more.
  EXPECT_TRUE(shop->AddRewardView(wizard));
  EXPECT_EQ(wizard.GetViewReward(), 3);
}

TEST_F(ShopTest, EquippingKeepsOneEntryPerCategory) {
  UIShop* shop = MakeFilledShop();
  ItemSkinData& cap = shop->headItemDatas[1];
  EXPECT_FALSE(shop->Equip(cap));  // locked
  EXPECT_EQ(shop->GetItemDataUsedAt(TypeSkin::HEAD), &shop->headItemDatas[0]);

  // Unlocks the head directly in the store, without a purchase, so only Equip is under test.
  cap.SetUnlocked(true);
  EXPECT_TRUE(shop->Equip(cap));
  // The old choice is cleared in the same step; two keys set to 1 would leave the category with
  // two worn entries.
  EXPECT_EQ(Prefs().GetInt("Used_Skin_HEAD_0"), 0);
  EXPECT_EQ(Prefs().GetInt("Used_Skin_HEAD_1"), 1);
  EXPECT_EQ(shop->GetItemDataUsedAt(TypeSkin::HEAD), &cap);
}

// A use key moved onto a locked entry (its list was reordered in content) must not pin that
// entry as the category's choice.
TEST_F(ShopTest, AStaleUseKeyOnALockedEntryDoesNotPinTheCategory) {
  UIShop* shop = MakeFilledShop();
  // Planted after start-up, so nothing the shop does on waking can have cleaned it up.
  Prefs().SetInt("Used_Skin_HEAD_1", 1);  // the locked cap
  ItemSkinData& wizard = shop->headItemDatas[2];
  // The third view unlocks and equips this head, and has to displace both the Default head and the
  // stale key.
  for (int view = 0; view < 3; ++view) shop->AddRewardView(wizard);
  ASSERT_TRUE(wizard.isUnlocked());
  EXPECT_EQ(shop->GetItemDataUsedAt(TypeSkin::HEAD), &wizard);
  // SetUsed ignores a locked entry, so this key cannot be cleared through it; equipping must reset
  // it by another way.
  EXPECT_EQ(Prefs().GetInt("Used_Skin_HEAD_1", -1), 0);

  // Plants the stale key again to check the way back: removing the worn head must fall back to the
  // Default entry and not to the locked one.
  Prefs().SetInt("Used_Skin_HEAD_1", 1);
  EXPECT_TRUE(shop->Remove(wizard));
  EXPECT_EQ(shop->GetItemDataUsedAt(TypeSkin::HEAD), &shop->headItemDatas[0]);
  EXPECT_FALSE(shop->headItemDatas[1].GetUsed());
}

TEST_F(ShopTest, RemovingFallsBackToTheDefaultEntry) {
  UIShop* shop = MakeFilledShop();
  ItemSkinData& cap = shop->headItemDatas[1];
  cap.SetUnlocked(true);
  shop->Equip(cap);
  // True means that the entry was worn and has been taken off; the Default entry takes over within
  // the same call.
  EXPECT_TRUE(shop->Remove(cap));
  EXPECT_EQ(shop->GetItemDataUsedAt(TypeSkin::HEAD), &shop->headItemDatas[0]);

  // Removing the equipped default equips it again at once.
  EXPECT_TRUE(shop->Remove(shop->headItemDatas[0]));
  EXPECT_EQ(shop->GetItemDataUsedAt(TypeSkin::HEAD), &shop->headItemDatas[0]);
  EXPECT_FALSE(shop->Remove(cap));  // not equipped

  // Without a Default entry the category is left bare.
  ItemSkinData& cloak = shop->costumeItemDatas[1];
  // Costumes have no Default entry, so after the removal there is nothing to fall back on and the
  // lookup gives null.
  cloak.SetUnlocked(true);
  shop->Equip(cloak);
  EXPECT_TRUE(shop->Remove(cloak));
  EXPECT_EQ(shop->GetItemDataUsedAt(TypeSkin::COSTUME), nullptr);
}

TEST_F(ShopTest, ShopWithoutContentReadsTheShippedCatalogue) {
  UIShop* shop = MakeShop();
  ASSERT_FALSE(shop->headItemDatas.empty());
  ASSERT_FALSE(shop->weaponItemDatas.empty());
  // Holds the shipped catalogue to a rule: on an empty store each category wears its first entry.
  // A category without a Default entry, or with it further down the list, fails here.
  for (TypeSkin type : {TypeSkin::HEAD, TypeSkin::SKIN, TypeSkin::COSTUME, TypeSkin::WEAPON}) {
    ItemSkinData* worn = shop->GetItemDataUsedAt(type);
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->ID, 0);
    EXPECT_EQ(worn->type, type);
  }
}

TEST_F(ShopTest, BrokenCatalogueFileLeavesTheShopEmptyAndRunning) {
  std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("skins-" + std::to_string(getpid()) + ".json");
  {
    // The inner scope closes the stream, so the text is fully written before the shop reads the
    // file.
    std::ofstream out(file);
    // The first list is valid and only the second has a bad price. The shop must drop both, since
    // a half-loaded catalogue would offer heads but no weapons.
    out << R"({"headItemDatas": [{"typeUnlock": "Default"}], "weaponItemDatas": [{"price": "x"}]})";
  }
  // Starts before the shop wakes, so that the loading error is caught.
  engine::LogCapture log;
  engine::SceneNode* node = Node("Shop");
  node->SetActive(false);
  UIShop* shop = node->AddComponent<UIShop>();
  // Has to be set while the node is still inactive, because the shop picks its catalogue when it
  // starts.
  shop->skinsFile = file.string();
  node->SetActive(true);
  Frames(1);
  std::filesystem::remove(file);

  EXPECT_TRUE(shop->headItemDatas.empty());
  EXPECT_EQ(shop->GetItemDataUsedAt(TypeSkin::HEAD), nullptr);
  EXPECT_EQ(shop->GetWeaponItemDataAt(0), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  // The message names the file, the list, the index and the field, so whoever edits the catalogue
  // can find the bad value.
  EXPECT_TRUE(log.Contains(file.string() + ": weaponItemDatas[0].price: expected a number"));
}

}  // namespace
