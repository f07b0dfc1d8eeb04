// The choose-weapon offer between the flow and the shop's weapons: the popup
// as content lays it out (content/scenes/screens/70_popup.json) on the flow's
// code-built battlefield, with the shop's weapon list set by each test.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "FlowFixture.h"
#include "ScreenFixture.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"
#include "game/battle/souls/Player.h"
#include "game/economy/UIShop.h"
#include "game/level/Quest.h"
#include "game/ui/PopupChooseWeapon.h"

using game::PopupChooseWeapon;

namespace {

namespace Quest = game::QuestId;
game::SoulData Enemy(float stat) {
  return fieldtest::FieldTest::Soul(fieldtest::SoulType::Commander, stat, 4);
}

// The flow's screens with the offer forwarded to the popup, as the game's are.
struct OfferScreens : flowtest::TestScreens {
  bool OpenChooseWeapon(int stat) override {
    ++offers;
    PopupChooseWeapon* popup = PopupChooseWeapon::Instance;
    return popup && popup->Init(static_cast<float>(stat));
  }
};

class ChooseWeaponTest : public flowtest::FlowTest {
 protected:
  void SetUp() override {
    flowtest::FlowTest::SetUp();
    offers.surface = screens.surface;
    world.Services().Set<game::Screens>(offers);
    world.Services().Set<game::Analytics>(analytics);
    world.Services().SetContentFolder(engine::ContentLibrary::DefaultDirectory());
    engine::Pointer().SetScreenSize({540, 960});
    content = std::make_unique<engine::ContentLibrary>(world);
    std::ifstream in(engine::ContentLibrary::DefaultDirectory() + "/scenes/screens/70_popup.json");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(content->LoadSceneText(text.str(), "scenes/screens/70_popup.json"));
    Frames(1);
    popup = PopupChooseWeapon::Instance;
    ASSERT_NE(popup, nullptr);
  }
  void TearDown() override {
    world.Services().Remove<game::Screens>(offers);
    flowtest::FlowTest::TearDown();
  }

  // The shop with `count` weapons named w0, w1, ... (and a head, so it reads
  // no catalogue file of its own).
  void Shop(int count) {
    engine::SceneNode* node = Node("Shop");
    node->SetActive(false);
    auto* shop = node->AddComponent<game::UIShop>();
    shop->headItemDatas.emplace_back();
    for (int i = 0; i < count; ++i) {
      game::ItemSkinData weapon;
      weapon.type = game::ItemSkinData::TypeSkin::WEAPON;
      weapon.avatar = "shop/weapon_w" + std::to_string(i);
      shop->weaponItemDatas.push_back(weapon);
    }
    node->SetActive(true);
    Frames(1);
  }
  // A one-castle level with the bonus, run to its offer.
  void StartLevel(int weaponStat = 15) {
    game::LevelData level = Level(Quest::KillAllEnermy, {CastleOf({{Enemy(5)}})}, 10);
    level.WeaponStat = weaponStat;
    Start(level);
  }
  std::string Shown(const char* path) {
    engine::SceneNode* n = world.Find(path);
    return n ? n->GetComponent<engine::Text>()->text : "";
  }
  bool Active(const char* path) {
    engine::SceneNode* n = world.Find(path);
    return n && n->ActiveInHierarchy();
  }
  void Tap(const char* path) {
    engine::SceneNode* n = world.Find(path);
    ASSERT_NE(n, nullptr);
    ASSERT_TRUE(n->ActiveInHierarchy());
    for (engine::SceneNode* p = n; p; p = p->Parent())
      if (auto* c = p->GetComponent<engine::Canvas>()) c->Layout();
    engine::Vec2 at = n->GetComponent<engine::RectTransform>()->ScreenCenter();
    engine::Pointer().Push(engine::PointerAction::Down, at);
    Frames(1);
    engine::Pointer().Push(engine::PointerAction::Up, at);
    Frames(1);
  }

  OfferScreens offers;
  screentest::RecordingAnalytics analytics;
  std::unique_ptr<engine::ContentLibrary> content;
  PopupChooseWeapon* popup = nullptr;
};

TEST_F(ChooseWeaponTest, TakingTheSecondWeaponAddsTheBonusAndStartsPlay) {
  Shop(4);
  EXPECT_FALSE(Active("ChooseWeapon/Backdrop")) << "closed until offered";
  StartLevel(15);
  ASSERT_TRUE(popup->IsOpen());
  EXPECT_FALSE(gc->Started()) << "the level waits for the popup";
  EXPECT_TRUE(Active("ChooseWeapon/Backdrop/Weapon1"));
  EXPECT_TRUE(Active("ChooseWeapon/Backdrop/Weapon2"));
  EXPECT_EQ(Shown("ChooseWeapon/Backdrop/Weapon1/Bonus"), "+15");
  EXPECT_EQ(Shown("ChooseWeapon/Backdrop/Weapon2/Bonus"), "+15");
  const std::string second = PopupChooseWeapon::WeaponName(popup->WeaponInfo(1));
  EXPECT_EQ(Shown("ChooseWeapon/Backdrop/Weapon2/Name"), second);

  popup->TakeWeapon(1);  // what the earned ad does
  EXPECT_TRUE(gc->Started());
  EXPECT_FLOAT_EQ(PlayerOf()->Stat(), 25);
  EXPECT_EQ(analytics.Count("RewardAds_ChooseWeapon"), 1);
  EXPECT_EQ(analytics.Count("Button_Close_ChooseWeapon"), 0);
  Advance(0.3);
  EXPECT_TRUE(Active("ChooseWeapon/Backdrop")) << "the backdrop goes 0.6 s after the hide";
  Advance(0.4);
  EXPECT_FALSE(Active("ChooseWeapon/Backdrop"));
  popup->TakeWeapon(0);  // a late second reward gives nothing more
  EXPECT_FLOAT_EQ(PlayerOf()->Stat(), 25);
}

TEST_F(ChooseWeaponTest, ClosingStartsPlayWithoutTheBonus) {
  Shop(3);
  StartLevel(20);
  ASSERT_TRUE(popup->IsOpen());
  Advance(0.5);
  Tap("ChooseWeapon/Backdrop/Table/Close");
  EXPECT_TRUE(gc->Started());
  EXPECT_TRUE(gc->ControllGameEnabled());
  EXPECT_FLOAT_EQ(PlayerOf()->Stat(), 10);
  EXPECT_EQ(analytics.Count("Button_Close_ChooseWeapon"), 1);
  EXPECT_EQ(analytics.Count("RewardAds_ChooseWeapon"), 0);
  // The first drag comes while the popup still fades out: it must reach play.
  EXPECT_TRUE(Active("ChooseWeapon/Backdrop"));
  DropOn(EnemyFloor(0, 0));
  EXPECT_EQ(offers.results, std::vector<bool>{true});
  Advance(0.7);
  EXPECT_FALSE(Active("ChooseWeapon/Backdrop"));
}

// Without an earned ad (here no ads at all) a weapon button leaves the offer
// open and the level waiting; closing still starts it.
TEST_F(ChooseWeaponTest, AWeaponWithoutAnEarnedAdKeepsTheOfferOpen) {
  Shop(2);
  StartLevel(15);
  Advance(0.5);
  Tap("ChooseWeapon/Backdrop/Weapon1");
  Advance(0.5);
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_FALSE(gc->Started());
  Tap("ChooseWeapon/Backdrop/Table/Close");
  EXPECT_TRUE(gc->Started());
}

// With fewer than two weapons no offer can be made: play starts at once,
// without the bonus and without indexing past the list.
TEST_F(ChooseWeaponTest, FewerThanTwoWeaponsStartPlayWithoutAnOffer) {
  for (int count : {0, 1}) {
    SCOPED_TRACE(count);
    Shop(count);
    StartLevel(15);
    EXPECT_EQ(offers.offers, 1);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(Active("ChooseWeapon/Backdrop"));
    EXPECT_TRUE(gc->Started());
    EXPECT_FLOAT_EQ(PlayerOf()->Stat(), 10);
    world.DestroyImmediate(world.Find("Shop"));
    offers.offers = 0;
  }
}

// Every offer shows two different weapons; offers draw independently.
TEST_F(ChooseWeaponTest, EachOfferHoldsTwoDifferentWeapons) {
  Shop(8);
  std::set<std::string> firsts;
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(popup->Init(2.5f));
    const std::string a = PopupChooseWeapon::WeaponName(popup->WeaponInfo(0));
    const std::string b = PopupChooseWeapon::WeaponName(popup->WeaponInfo(1));
    EXPECT_NE(a, b);
    EXPECT_EQ(Shown("ChooseWeapon/Backdrop/Weapon1/Name"), a);
    firsts.insert(a);
  }
  EXPECT_GT(firsts.size(), 1u);
  EXPECT_EQ(Shown("ChooseWeapon/Backdrop/Weapon1/Bonus"), "+2.5");
}

TEST(ChooseWeaponText, BonusInItsShortestForm) {
  EXPECT_EQ(PopupChooseWeapon::BonusText(15), "+15");
  EXPECT_EQ(PopupChooseWeapon::BonusText(2.5f), "+2.5");
  EXPECT_EQ(PopupChooseWeapon::BonusText(0.1f), "+0.1");
  game::ItemSkinData w;
  w.avatar = "shop/weapon_axe";
  EXPECT_EQ(PopupChooseWeapon::WeaponName(w), "AXE");
  w.avatar = "shop/weapon_sword_shield";
  EXPECT_EQ(PopupChooseWeapon::WeaponName(w), "SWORD SHIELD");
}

}  // namespace
