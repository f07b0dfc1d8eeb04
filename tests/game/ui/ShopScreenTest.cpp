// The shop screen on the shipped catalogue: one row per entry in four tabs, buying with coins
// and gems, unlocking by watched ads, equipping and removing, free coins and the buy marker.
#include <gtest/gtest.h>

#include <string>

#include "ScreensFixture.h"

using game::DataManager;
using game::ItemSkinData;
using screenstest::ScreensTest;
using TypeSkin = ItemSkinData::TypeSkin;

namespace {

class ShopScreenTest : public ScreensTest {
 protected:
  void Open() {
    shop->Show();
    Advance(1);
  }
  std::string Label(game::SkinItemUI* row) {
    engine::Button* b = Shown(row);
    if (!b) return "";
    std::string s = b->Node()->Name() + ":";
    for (std::size_t i = 0; i < b->Node()->ChildCount(); ++i)
      if (auto* t = b->Node()->Child(i)->GetComponent<engine::Text>()) s += t->text;
    return s;
  }
  // Everything a buy could touch: balances and every head's keys.
  std::string HeadState() {
    std::string s =
        std::to_string(DataManager::GetCoin()) + " " + std::to_string(DataManager::GetGem());
    for (const ItemSkinData& e : catalogue->headItemDatas)
      s += " " + std::to_string(e.GetUnlocked()) + std::to_string(e.GetUsed()) +
           std::to_string(e.GetViewReward());
    return s;
  }
};

TEST_F(ShopScreenTest, OneRowPerEntryInFourTabsStartingHiddenOnHeads) {
  Load();
  EXPECT_FALSE(shop->IsShown());
  EXPECT_FALSE(world.Find("ShopScreen/Background")->ActiveSelf());
  EXPECT_FALSE(world.Find("ShopScreen/Table")->ActiveSelf());

  const struct {
    TypeSkin type;
    const char* content;
    std::size_t rows;
    float width;
  } tabs[] = {{TypeSkin::HEAD, "ShopScreen/Table/HeadContent", 8, 1000},
              {TypeSkin::SKIN, "ShopScreen/Table/SkinContent", 8, 1000},
              {TypeSkin::COSTUME, "ShopScreen/Table/CostumeContent", 5, 750},
              {TypeSkin::WEAPON, "ShopScreen/Table/WeaponContent", 8, 1000}};
  for (const auto& tab : tabs) {
    EXPECT_EQ(shop->Rows(tab.type).size(), tab.rows) << tab.content;
    engine::SceneNode* content = world.Find(tab.content);
    ASSERT_NE(content, nullptr);
    EXPECT_FLOAT_EQ(content->GetComponent<engine::RectTransform>()->sizeDelta.x, tab.width);
  }

  Open();
  EXPECT_TRUE(world.Find("ShopScreen/Background")->ActiveInHierarchy());
  EXPECT_EQ(shop->OpenTab(), TypeSkin::HEAD);
  EXPECT_TRUE(world.Find("ShopScreen/Table/HeadContent")->ActiveInHierarchy());
  EXPECT_FALSE(world.Find("ShopScreen/Table/SkinContent")->ActiveSelf());
  // Default equipped, coin price, ad count, gem price.
  EXPECT_EQ(Label(Row(TypeSkin::HEAD, 0)), "ButtonRemove:REMOVE");
  EXPECT_EQ(Label(Row(TypeSkin::HEAD, 1)), "ButtonCoin:300");
  EXPECT_EQ(Label(Row(TypeSkin::HEAD, 3)), "ButtonReward:0/3");
  EXPECT_EQ(Label(Row(TypeSkin::HEAD, 7)), "ButtonGem:30");

  // The tabs switch through real taps; the last one chosen stays open.
  Tap(shop->weaponTabButton.Get());
  EXPECT_EQ(shop->OpenTab(), TypeSkin::WEAPON);
  EXPECT_TRUE(world.Find("ShopScreen/Table/WeaponContent")->ActiveInHierarchy());
  EXPECT_FALSE(world.Find("ShopScreen/Table/HeadContent")->ActiveSelf());
  EXPECT_EQ(shop->WeaponTitle->color, shop->colorButtonTitleOn);
  EXPECT_EQ(shop->HeadTitle->color, shop->colorButtonTitleOff);

  // Back slides everything out; the backdrop goes half a second later.
  int backs = 0;
  shop->onBack = [&] { ++backs; };
  Tap(shop->backButton.Get());
  EXPECT_EQ(backs, 1);
  EXPECT_FALSE(shop->IsShown());
  Advance(0.6);
  EXPECT_FALSE(world.Find("ShopScreen/Background")->ActiveSelf());
  Open();
  EXPECT_EQ(shop->OpenTab(), TypeSkin::WEAPON);
}

TEST_F(ShopScreenTest, BuyingWithTooFewCoinsChangesNothing) {
  DataManager::SetCoin(299);
  DataManager::SetGem(29);
  Load();
  Open();
  const std::string before = HeadState();
  Tap(Shown(Row(TypeSkin::HEAD, 1)));  // the cap, 300 coins
  Tap(Shown(Row(TypeSkin::HEAD, 7)));  // the crown, 30 gems
  EXPECT_EQ(HeadState(), before);
  EXPECT_EQ(Label(Row(TypeSkin::HEAD, 1)), "ButtonCoin:300");
  EXPECT_EQ(catalogue->GetItemDataUsedAt(TypeSkin::HEAD), &catalogue->headItemDatas[0]);

  // Exactly the price: charged to 0, unlocked, equipped; the old choice offers USE again.
  DataManager::SetCoin(300);
  Tap(Shown(Row(TypeSkin::HEAD, 1)));
  EXPECT_FLOAT_EQ(DataManager::GetCoin(), 0);
  EXPECT_TRUE(catalogue->headItemDatas[1].isUnlocked());
  EXPECT_EQ(catalogue->GetItemDataUsedAt(TypeSkin::HEAD), &catalogue->headItemDatas[1]);
  EXPECT_EQ(Label(Row(TypeSkin::HEAD, 1)), "ButtonRemove:REMOVE");
  EXPECT_EQ(Label(Row(TypeSkin::HEAD, 0)), "ButtonUse:USE");
  EXPECT_EQ(Row(TypeSkin::HEAD, 1)->Frame->color, Row(TypeSkin::HEAD, 1)->ImageSelectOn);
  EXPECT_EQ(Row(TypeSkin::HEAD, 0)->Frame->color, Row(TypeSkin::HEAD, 0)->ImageSelectOff);
  // The HUD counts down to the new balance.
  Advance(1.5);
  EXPECT_FLOAT_EQ(game::UICommon::Instance->ShownCoin(), 0);

  // A gem entry the same way, in its own tab.
  DataManager::SetGem(15);
  Tap(shop->skinTabButton.Get());
  Tap(Shown(Row(TypeSkin::SKIN, 6)));  // lava, 15 gems
  EXPECT_FLOAT_EQ(DataManager::GetGem(), 0);
  EXPECT_EQ(catalogue->GetItemDataUsedAt(TypeSkin::SKIN), &catalogue->skinItemDatas[6]);
}

TEST_F(ShopScreenTest, UseAndRemoveKeepOneEntryPerCategoryAndFallBackToTheDefault) {
  DataManager::SetCoin(800);
  Load();
  Open();
  Tap(Shown(Row(TypeSkin::HEAD, 1)));  // cap
  Tap(Shown(Row(TypeSkin::HEAD, 2)));  // bandana
  EXPECT_EQ(catalogue->GetItemDataUsedAt(TypeSkin::HEAD), &catalogue->headItemDatas[2]);
  Tap(Shown(Row(TypeSkin::HEAD, 1)));  // USE on the cap
  EXPECT_EQ(catalogue->GetItemDataUsedAt(TypeSkin::HEAD), &catalogue->headItemDatas[1]);
  EXPECT_EQ(Label(Row(TypeSkin::HEAD, 2)), "ButtonUse:USE");
  Tap(Shown(Row(TypeSkin::HEAD, 1)));  // REMOVE: back to the bare head
  EXPECT_EQ(catalogue->GetItemDataUsedAt(TypeSkin::HEAD), &catalogue->headItemDatas[0]);
  // Removing the default equips it again at once.
  Tap(Shown(Row(TypeSkin::HEAD, 0)));
  EXPECT_EQ(catalogue->GetItemDataUsedAt(TypeSkin::HEAD), &catalogue->headItemDatas[0]);
  EXPECT_EQ(Label(Row(TypeSkin::HEAD, 0)), "ButtonRemove:REMOVE");
}

TEST_F(ShopScreenTest, WatchedAdsCountViewsToTheTargetThenUnlockAndEquip) {
  Load();
  StartAds();
  Open();
  game::SkinItemUI* wizard = Row(TypeSkin::HEAD, 3);  // 3 ads
  ItemSkinData& entry = catalogue->headItemDatas[3];
  // A skipped ad counts nothing.
  Tap(Shown(wizard));
  SkipAd();
  EXPECT_EQ(entry.GetViewReward(), 0);
  for (int view = 1; view <= 3; ++view) {
    ASSERT_TRUE(RewardedReady());
    Tap(Shown(wizard));
    WatchAd();
    EXPECT_EQ(entry.GetViewReward(), view);
    if (view < 3) {
      EXPECT_EQ(Label(wizard), "ButtonReward:" + std::to_string(view) + "/3");
      EXPECT_FALSE(entry.isUnlocked());
      // A view that does not unlock it leaves the current choice on.
      EXPECT_EQ(catalogue->GetItemDataUsedAt(TypeSkin::HEAD), &catalogue->headItemDatas[0]);
    }
  }
  EXPECT_TRUE(entry.isUnlocked());
  EXPECT_EQ(catalogue->GetItemDataUsedAt(TypeSkin::HEAD), &entry);
  EXPECT_EQ(Label(wizard), "ButtonRemove:REMOVE");
}

TEST_F(ShopScreenTest, FreeCoinsForAWatchedAdOnly) {
  DataManager::SetCoin(10);
  Load();
  StartAds();
  Open();
  Tap(shop->rewardCoinButton.Get());
  SkipAd();
  EXPECT_FLOAT_EQ(DataManager::GetCoin(), 10);
  Tap(shop->rewardCoinButton.Get());
  WatchAd();
  EXPECT_FLOAT_EQ(DataManager::GetCoin(), 310);
}

// The marker looks at heads, skins and weapons, not costumes, and follows the balances.
TEST_F(ShopScreenTest, BuyMarkerShowsWhenAHeadSkinOrWeaponIsAffordable) {
  Load();
  engine::SceneNode* marker = Node("StartScreenMarker");
  shop->Notice = marker;
  const struct {
    float coins, gems;
    bool shown;
  } cases[] = {
      {0, 0, false},
      {199, 14, false},  // the cheapest: a 200-coin skin, a 15-gem skin
      {200, 0, true},
      {0, 15, true},
  };
  for (const auto& c : cases) {
    DataManager::SetCoin(c.coins);
    DataManager::SetGem(c.gems);
    shop->UpdateNotice();
    EXPECT_EQ(marker->ActiveSelf(), c.shown) << c.coins << " coins, " << c.gems << " gems";
    EXPECT_EQ(shop->CanBuySomething(), c.shown);
  }
  // Everything else owned: an affordable locked costume alone shows nothing.
  for (auto* list :
       {&catalogue->headItemDatas, &catalogue->skinItemDatas, &catalogue->weaponItemDatas})
    for (ItemSkinData& e : *list) e.SetUnlocked(true);
  DataManager::SetCoin(100000);
  DataManager::SetGem(1000);
  shop->UpdateNotice();
  EXPECT_FALSE(marker->ActiveSelf());
}

}  // namespace
