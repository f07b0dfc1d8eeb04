// A purchase is one store transaction: a game killed between taking the price and unlocking
// the entry leaves the store with neither, and one killed just after with both.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/content/ContentLibrary.h"
#include "engine/scene/World.h"
#include "engine/store/PrefsStore.h"
#include "game/economy/DataManager.h"
#include "game/economy/UIShop.h"
#include "support/Processes.h"
#include "support/WorldFixture.h"

using game::DataManager;
using game::UIShop;

namespace {

enum class KillAt { BetweenChargeAndUnlock, AfterThePurchase };

// The child: its own store connection and world, the shipped catalogue, and a kill at `at`.
[[noreturn]] void BuyAndDie(const std::filesystem::path& file, KillAt at) {
  engine::Log::SetQuiet(true);
  engine::SetPrefs(engine::PrefsStore::Open(file));
  engine::World world;
  world.Services().Set<engine::PrefsStore>(engine::Prefs());
  world.Services().SetContentFolder(engine::ContentLibrary::DefaultDirectory());
  UIShop* shop = world.CreateNode("Economy")->AddComponent<UIShop>();
  world.Tick(0.01f);
  game::ItemSkinData& cap = shop->headItemDatas[1];  // 300 coins
  auto chargeThenDie = [](float price) {
    bool charged = DataManager::RemoveCoin(price);
    ::raise(SIGKILL);
    return charged;
  };
  if (at == KillAt::BetweenChargeAndUnlock) {
    shop->BuyWith(cap, chargeThenDie);
  } else {
    shop->Buy(cap);
    ::raise(SIGKILL);
  }
  ::_exit(3);  // never reached
}

// The parent reads the store through its fixture world, as the game does.
class ShopPurchaseKill : public testsupport::WorldTest {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/brawnix-buykill-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder = tmpl;
    file = folder / "prefs.db";
    engine::SetPrefs(engine::PrefsStore::Open(file));
    DataManager::SetCoin(1000);
    engine::SetPrefs(nullptr);  // the parent lets go of the file while the child runs
  }
  void TearDown() override {
    engine::SetPrefs(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  void Run(KillAt at) {
    testsupport::ProcessEnd child = testsupport::RunInChild([&]() -> int { BuyAndDie(file, at); });
    EXPECT_EQ(child.signal, SIGKILL);
    engine::SetPrefs(engine::PrefsStore::Open(file));
  }
  std::filesystem::path folder, file;
};

TEST_F(ShopPurchaseKill, KilledBetweenChargeAndUnlockLeavesNeither) {
  Run(KillAt::BetweenChargeAndUnlock);
  EXPECT_FLOAT_EQ(DataManager::GetCoin(), 1000);
  EXPECT_EQ(engine::Prefs().GetInt("Unlocked_Skin_HEAD_1"), 0);
  EXPECT_EQ(engine::Prefs().GetInt("Used_Skin_HEAD_1"), 0);
}

TEST_F(ShopPurchaseKill, KilledAfterThePurchaseKeepsBoth) {
  Run(KillAt::AfterThePurchase);
  EXPECT_FLOAT_EQ(DataManager::GetCoin(), 700);
  EXPECT_EQ(engine::Prefs().GetInt("Unlocked_Skin_HEAD_1"), 1);
  EXPECT_EQ(engine::Prefs().GetInt("Used_Skin_HEAD_1"), 1);
}

}  // namespace
