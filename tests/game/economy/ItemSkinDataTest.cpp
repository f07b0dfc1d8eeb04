/*
 * Checks a single skin entry without a shop around it. The entry builds its key texts from its
 * category and ID and goes to Prefs() for its unlocked, used and view-count state, so the tests
 * can plant values in the store before or after the entry is made. SetUsed works on unlocked
 * entries only, which makes the order of calls matter. OnBuy acts by unlock type: a payment for
 * coins and gems, a number of watched ads for rewards, and nothing for the other types tested.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/store/PrefsStore.h"
#include "game/economy/ItemSkinData.h"
#include "support/WorldFixture.h"

using engine::Prefs;
using game::ItemSkinData;
using TypeSkin = ItemSkinData::TypeSkin;
using TypeUnlock = ItemSkinData::TypeUnlock;

namespace {

// A world is current, holding the process store, as the game reads it through its world.
class ItemSkinDataTest : public testsupport::WorldTest {
 protected:
  void SetUp() override { engine::SetPrefs(nullptr); }
  void TearDown() override { engine::SetPrefs(nullptr); }

  // For a Reward entry the price is the number of views needed, not an amount of money.
  static ItemSkinData Entry(TypeSkin type, int id, TypeUnlock unlock, float price = 0) {
    ItemSkinData e;
    e.type = type;
    e.ID = id;
    e.typeUnlock = unlock;
    e.price = price;
    return e;
  }
};

// One entry and the texts it must produce. The first three are store keys; the last is a name
// under which nothing may be saved.
struct KeyCase {
  TypeSkin type;
  int id;
  const char* unlocked;
  const char* used;
  const char* views;
  const char* skin;
};

TEST_F(ItemSkinDataTest, KeysAreSpelledFromCategoryAndPosition) {
  const KeyCase cases[] = {
      {TypeSkin::HEAD, 2, "Unlocked_Skin_HEAD_2", "Used_Skin_HEAD_2",
       "ViewCount_Reward_Skin_HEAD_2", "Skin_HEAD_2"},
      {TypeSkin::SKIN, 0, "Unlocked_Skin_SKIN_0", "Used_Skin_SKIN_0",
       "ViewCount_Reward_Skin_SKIN_0", "Skin_SKIN_0"},
      {TypeSkin::COSTUME, 11, "Unlocked_Skin_COSTUME_11", "Used_Skin_COSTUME_11",
       "ViewCount_Reward_Skin_COSTUME_11", "Skin_COSTUME_11"},
      {TypeSkin::WEAPON, 2147483647, "Unlocked_Skin_WEAPON_2147483647",
       "Used_Skin_WEAPON_2147483647", "ViewCount_Reward_Skin_WEAPON_2147483647",
       "Skin_WEAPON_2147483647"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.unlocked);
    // Empties the store for each row, so a key written by an earlier row cannot satisfy a later
    // one.
    engine::SetPrefs(nullptr);
    ItemSkinData e = Entry(c.type, c.id, TypeUnlock::Reward, 10);
    EXPECT_EQ(e.GetNameUnlockData(), c.unlocked);
    EXPECT_EQ(e.GetNameUsed(), c.used);
    EXPECT_EQ(e.GetNameRewardData(), c.views);
    EXPECT_EQ(e.GetNameSkin(), c.skin);

    // The writes land under exactly those keys, as ints.
    e.SetUnlocked(true);
    // Has to follow SetUnlocked: on a locked entry SetUsed writes nothing and the key check below
    // would read -1.
    e.SetUsed(true);
    e.SetViewReward(4);
    EXPECT_EQ(Prefs().GetInt(c.unlocked, -1), 1);
    EXPECT_EQ(Prefs().GetInt(c.used, -1), 1);
    EXPECT_EQ(Prefs().GetInt(c.views, -1), 4);
    EXPECT_FALSE(Prefs().HasKey(c.skin));
  }
}

TEST_F(ItemSkinDataTest, StoredStateIsReadBackFromTheStore) {
  Prefs().SetInt("Unlocked_Skin_WEAPON_3", 1);
  Prefs().SetInt("Used_Skin_WEAPON_3", 1);
  Prefs().SetInt("ViewCount_Reward_Skin_WEAPON_3", 2);
  ItemSkinData e = Entry(TypeSkin::WEAPON, 3, TypeUnlock::Coin, 100);
  EXPECT_TRUE(e.GetUnlocked());
  EXPECT_TRUE(e.isUnlocked());
  EXPECT_TRUE(e.Used());
  EXPECT_EQ(e.GetViewReward(), 2);
  // Only 1 means set.
  Prefs().SetInt("Used_Skin_WEAPON_3", 2);
  EXPECT_FALSE(e.GetUsed());
}

struct BuyCase {
  TypeUnlock unlock;
  float price;
  float paid;
  bool unlocks;
};

TEST_F(ItemSkinDataTest, OnBuyUnlocksCoinAndGemEntriesOnlyWhenThePriceIsMet) {
  // The price is a lower limit, so 501 for 500 also unlocks while 19.5 for 20 does not. The last
  // three types have a price of 0 and are paid 1000, yet stay locked, which shows that the type is
  // decisive before the amount.
  const BuyCase cases[] = {
      {TypeUnlock::Coin, 500, 500, true},  {TypeUnlock::Coin, 500, 499, false},
      {TypeUnlock::Coin, 500, 501, true},  {TypeUnlock::Gem, 20, 20, true},
      {TypeUnlock::Gem, 20, 19.5f, false}, {TypeUnlock::Purchase, 0, 1000, false},
      {TypeUnlock::Spin, 0, 1000, false},  {TypeUnlock::Default, 0, 1000, false},
  };
  for (const BuyCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.unlock) << " " << c.paid);
    engine::SetPrefs(nullptr);
    ItemSkinData e = Entry(TypeSkin::HEAD, 1, c.unlock, c.price);
    e.OnBuy(c.paid);
    EXPECT_EQ(e.GetUnlocked(), c.unlocks);
    // Payments must not be counted as ad views.
    EXPECT_EQ(e.GetViewReward(), 0);
  }
}

TEST_F(ItemSkinDataTest, RewardEntryCountsViewsAndUnlocksWhenTheCountReachesItsPrice) {
  ItemSkinData e = Entry(TypeSkin::COSTUME, 0, TypeUnlock::Reward, 3);
  for (int view = 1; view <= 3; ++view) {
    e.OnBuy(1);
    EXPECT_EQ(Prefs().GetInt("ViewCount_Reward_Skin_COSTUME_0"), view);
    // Three views are needed, so the entry stays locked after views 1 and 2 and opens on the
    // third.
    EXPECT_EQ(e.GetUnlocked(), view == 3) << "after view " << view;
  }
}

TEST_F(ItemSkinDataTest, RewardViewsCountWholeAdsOnlyAndNeverGoDown) {
  ItemSkinData e = Entry(TypeSkin::HEAD, 5, TypeUnlock::Reward, 5);
  // The fraction is cut off, not rounded: 2.9 counts as 2 views, and 0.5 below counts as none. The
  // -4 is ignored, which leaves 2 of 5.
  e.OnBuy(2.9f);
  EXPECT_EQ(e.GetViewReward(), 2);
  e.OnBuy(-4);
  e.OnBuy(0.5f);
  EXPECT_EQ(e.GetViewReward(), 2);
  EXPECT_FALSE(e.GetUnlocked());
}

TEST_F(ItemSkinDataTest, ViewCountSaturatesInsteadOfOverflowing) {
  ItemSkinData e = Entry(TypeSkin::HEAD, 6, TypeUnlock::Reward, 5);
  // One more view would overflow an int. The count stays at the maximum, and as that is above the
  // price of 5, the entry unlocks.
  Prefs().SetInt("ViewCount_Reward_Skin_HEAD_6", 2147483647);
  e.OnBuy(1);
  EXPECT_EQ(e.GetViewReward(), 2147483647);
  EXPECT_TRUE(e.GetUnlocked());
  Prefs().SetInt("ViewCount_Reward_Skin_HEAD_6", -2147483647 - 1);
  // SetViewReward adds to the stored count, it does not replace it. Adding -1 to the smallest int
  // has to stop there too; a plain overwrite would read back as -1.
  e.SetViewReward(-1);
  EXPECT_EQ(e.GetViewReward(), -2147483647 - 1);
}

TEST_F(ItemSkinDataTest, DefaultEntryIsUnlockedWithoutAStoredKey) {
  ItemSkinData e = Entry(TypeSkin::SKIN, 0, TypeUnlock::Default);
  // isUnlocked also accepts the Default type, while GetUnlocked looks at the stored key alone.
  EXPECT_TRUE(e.isUnlocked());
  EXPECT_FALSE(e.GetUnlocked());
  EXPECT_FALSE(Prefs().HasKey("Unlocked_Skin_SKIN_0"));
}

TEST_F(ItemSkinDataTest, SetUsedChangesNothingOnALockedEntry) {
  ItemSkinData locked = Entry(TypeSkin::WEAPON, 4, TypeUnlock::Coin, 100);
  locked.SetUsed(true);
  EXPECT_FALSE(Prefs().HasKey("Used_Skin_WEAPON_4"));
  EXPECT_FALSE(locked.Used());

  // An equipped entry whose unlock was lost cannot be unequipped either: SetUsed ignores it.
  Prefs().SetInt("Used_Skin_WEAPON_4", 1);
  locked.SetUsed(false);
  EXPECT_EQ(Prefs().GetInt("Used_Skin_WEAPON_4"), 1);

  ItemSkinData byDefault = Entry(TypeSkin::WEAPON, 0, TypeUnlock::Default);
  byDefault.SetUsed(true);
  EXPECT_EQ(Prefs().GetInt("Used_Skin_WEAPON_0"), 1);
  byDefault.SetUsed(false);
  // Unequipping writes a 0 and keeps the key, as the fallback of -1 shows.
  EXPECT_EQ(Prefs().GetInt("Used_Skin_WEAPON_0", -1), 0);

  // Once the entry is unlocked again, the use key that was stuck at 1 can be cleared.
  locked.SetUnlocked(true);
  locked.SetUsed(false);
  EXPECT_EQ(Prefs().GetInt("Used_Skin_WEAPON_4", -1), 0);
}

}  // namespace
