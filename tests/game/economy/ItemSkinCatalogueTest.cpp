/*
 * Checks the reading of the skin catalogue, from JSON text to templates in the shop.
 * ParseSkinCatalogue turns text into four lists or into one error that names the place;
 * LoadSkinCatalogue does the same for a file. Entries carry template names at first, and
 * ResolveSkinTemplates later fills in the nodes through a lookup. The tests follow that path: good
 * text, bad text, the shipped file, then name lookup alone and through the shop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/content/ContentLibrary.h"
#include "engine/store/PrefsStore.h"
#include "game/economy/ItemSkinCatalogue.h"
#include "game/economy/UIShop.h"
#include "support/WorldFixture.h"

using game::ItemSkinBodyPartData;
using game::ItemSkinData;
using game::LoadSkinCatalogue;
using game::ParseSkinCatalogue;
using TypeSkin = ItemSkinData::TypeSkin;
using TypeUnlock = ItemSkinData::TypeUnlock;

namespace {

// Builds the path of a file in the default content folder, so the test reads the shipped data and
// not a copy.
std::string ContentFile(const char* name) {
  return engine::ContentLibrary::DefaultDirectory() + "/" + name;
}

TEST(ItemSkinCatalogue, ReadsEveryFieldAndTakesTheCategoryFromTheList) {
  // Enum fields may be given by name or by number, and the text uses both: part type 3 is read as
  // WeaponLeft and unlock 2 as Reward. The first weapon has no type and takes WEAPON from its
  // list; the second states the same type, which is allowed.
  const char* text = R"({
    "weaponItemDatas": [
      {"avatar": "shop/sword", "typeUnlock": "Default", "AnimationAttack": 1,
       "AvatarTemplate": "Sword",
       "itemSkinBodyParts": [{"type": "WeaponRight", "itemTemplate": "Sword"},
                             {"type": 3, "itemTemplate": "Shield"}]},
      {"type": "WEAPON", "typeUnlock": 2, "price": 3}
    ],
    "skinItemDatas": [{"SkinColor": "#FF8000"}, {"SkinColor": [0, 0.5, 1, 0.25]}],
    "headItemDatas": []
  })";
  game::SkinCatalogueLoad load = ParseSkinCatalogue(text, "skins.json");
  ASSERT_TRUE(load.ok) << load.error;
  const auto& weapons = load.catalogue.weaponItemDatas;
  ASSERT_EQ(weapons.size(), 2u);
  EXPECT_EQ(weapons[0].type, TypeSkin::WEAPON);
  EXPECT_EQ(weapons[0].avatar, "shop/sword");
  EXPECT_EQ(weapons[0].typeUnlock, TypeUnlock::Default);
  EXPECT_EQ(weapons[0].AnimationAttack, 1);
  EXPECT_EQ(weapons[0].AvatarTemplateName, "Sword");
  ASSERT_EQ(weapons[0].BodyPartCount(), 2);
  EXPECT_EQ(weapons[0].itemSkinBodyParts[0].type, ItemSkinBodyPartData::Type::WeaponRight);
  EXPECT_EQ(weapons[0].itemSkinBodyParts[1].type, ItemSkinBodyPartData::Type::WeaponLeft);
  EXPECT_EQ(weapons[0].itemSkinBodyParts[1].itemTemplateName, "Shield");
  EXPECT_EQ(weapons[1].typeUnlock, TypeUnlock::Reward);
  EXPECT_EQ(weapons[1].price, 3);
  // The ID is the entry's position in its list, so the second weapon gets 1 though the text gives
  // none.
  EXPECT_EQ(weapons[1].ID, 1);

  const auto& skins = load.catalogue.skinItemDatas;
  ASSERT_EQ(skins.size(), 2u);
  EXPECT_EQ(skins[0].type, TypeSkin::SKIN);
  EXPECT_EQ(skins[0].typeUnlock, TypeUnlock::Coin);  // the record's default
  EXPECT_NEAR(skins[0].SkinColor.r, 1, 1e-6);
  // The hex byte 80 is 128, so green becomes 128 / 255, about 0.502. A colour with six digits has
  // no alpha part and gets 1.
  EXPECT_NEAR(skins[0].SkinColor.g, 128 / 255.0f, 1e-6);
  EXPECT_NEAR(skins[0].SkinColor.b, 0, 1e-6);
  EXPECT_NEAR(skins[0].SkinColor.a, 1, 1e-6);
  EXPECT_EQ(skins[1].SkinColor, engine::Color(0, 0.5f, 1, 0.25f));
  // This list does not occur in the text at all, and a missing list loads as an empty one.
  EXPECT_TRUE(load.catalogue.costumeItemDatas.empty());
}

// The expected error is compared in full, so a change to the wording or to the path of a field
// shows up here.
struct BadCase {
  const char* text;
  const char* error;  // the whole message, place included
};

TEST(ItemSkinCatalogue, BadFilesNameThePlaceAndLoadNothing) {
  const BadCase cases[] = {
      {R"({"headItemDatas": [{"typeUnlock": "Coin", "prise": 5}]})",
       "skins.json: headItemDatas[0].prise: unknown field of a skin entry"},
      {R"({"headItemDatas": [{}, {"price": "five"}]})",
       "skins.json: headItemDatas[1].price: expected a number, got \"five\""},
      {R"({"skinItemDatas": [{"price": -1}]})",
       "skins.json: skinItemDatas[0].price: a price cannot be negative"},
      {R"({"costumeItemDatas": [{"typeUnlock": "Free"}]})",
       "skins.json: costumeItemDatas[0].typeUnlock: expected one of Coin, Gem, Reward, Purchase, "
       "Spin, Default, got \"Free\""},
      {R"({"costumeItemDatas": [{"typeUnlock": 6}]})",
       "skins.json: costumeItemDatas[0].typeUnlock: expected a whole number from 0 to 5, got 6"},
      {R"({"weaponItemDatas": [{"type": "HEAD"}]})",
       "skins.json: weaponItemDatas[0].type: an entry of this list must be WEAPON"},
      {R"({"weaponItemDatas": [{"itemSkinBodyParts": [{"type": "Hand"}]}]})",
       "skins.json: weaponItemDatas[0].itemSkinBodyParts[0].type: expected one of Head, None, "
       "WeaponRight, WeaponLeft, got \"Hand\""},
      {R"({"skinItemDatas": [{"SkinColor": "#12345"}]})",
       "skins.json: skinItemDatas[0].SkinColor: expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or "
       "[r, g, b, a], got \"#12345\""},
      {R"({"skinItemDatas": [{"SkinColor": [0, 2, 0]}]})",
       "skins.json: skinItemDatas[0].SkinColor[1]: expected a number from 0 to 1"},
      {R"({"hats": []})",
       "skins.json: hats: unknown list; expected headItemDatas, skinItemDatas, costumeItemDatas "
       "or weaponItemDatas"},
      {R"({"headItemDatas": {}})", "skins.json: headItemDatas: expected an array, got an object"},
      {R"([])", "skins.json: expected an object, got an array"},
  };
  // For a text that starts with a brace, the prefix supplies the brace and a good weapon list, and
  // c.text + 1 adds the rest. Where the bad list is weaponItemDatas too, the key then occurs twice
  // and the error of the second one is still expected.
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.text);
    // A good list before the bad one must not survive: keys follow positions.
    std::string text = std::string(R"({"weaponItemDatas": [{"typeUnlock": "Default"}], )") +
                       (c.text[0] == '{' ? c.text + 1 : "\"x\": 0}");
    // The bare array is passed as it stands, because its error concerns the outermost value and
    // there is no object to put a list into.
    game::SkinCatalogueLoad load =
        ParseSkinCatalogue(c.text[0] == '{' ? std::string_view(text) : c.text, "skins.json");
    EXPECT_FALSE(load.ok);
    EXPECT_EQ(load.error, c.error);
    // After a failure even the lists that were read without trouble must be empty.
    EXPECT_TRUE(load.catalogue.weaponItemDatas.empty());
  }
}

TEST(ItemSkinCatalogue, SyntaxErrorsAndMissingFilesAreReported) {
  game::SkinCatalogueLoad load = ParseSkinCatalogue("{\n  \"headItemDatas\": [,]\n}", "skins.json");
  EXPECT_FALSE(load.ok);
  // A result of 0 from rfind with start 0 means that the message begins with this text. The stray
  // comma is on the second line, hence the 2; the column and the parser's own words are left open.
  EXPECT_EQ(load.error.rfind("skins.json:2:", 0), 0u) << load.error;

  // The second argument is the name used in messages, so the error shows skins.json and not the
  // full path.
  load = LoadSkinCatalogue("/nonexistent/skins.json", "skins.json");
  EXPECT_FALSE(load.ok);
  EXPECT_EQ(load.error.rfind("skins.json: cannot open", 0), 0u) << load.error;
}

// The shipped catalogue: every category starts with its free Default entry (what a fresh
// player wears), prices fit their unlock type, and every piece names a template.
TEST(ItemSkinCatalogue, ShippedCatalogueIsComplete) {
  game::SkinCatalogueLoad load = LoadSkinCatalogue(ContentFile("skins.json"), "skins.json");
  ASSERT_TRUE(load.ok) << load.error;
  // Pairs a list with the range its length must fall in. The pointer refers into load, which lives
  // until the end of the test.
  struct Expect {
    const std::vector<ItemSkinData>* list;
    const char* name;
    std::size_t min, max;
  };
  const game::SkinCatalogue& c = load.catalogue;
  const Expect lists[] = {{&c.headItemDatas, "heads", 6, 9},
                          {&c.skinItemDatas, "skins", 8, 9},
                          {&c.costumeItemDatas, "costumes", 4, 6},
                          {&c.weaponItemDatas, "weapons", 6, 9}};
  for (const Expect& e : lists) {
    SCOPED_TRACE(e.name);
    // This must be an ASSERT: each minimum is at least 4, so passing it proves that front() below
    // has an element to return.
    ASSERT_GE(e.list->size(), e.min);
    EXPECT_LE(e.list->size(), e.max);
    EXPECT_EQ(e.list->front().typeUnlock, TypeUnlock::Default);
    // Together with the check on the first entry, a count of one means that no later entry in the
    // list is free as well.
    int defaults = 0;
    for (const ItemSkinData& entry : *e.list) {
      SCOPED_TRACE(entry.avatar);
      EXPECT_FALSE(entry.avatar.empty());
      switch (entry.typeUnlock) {
        case TypeUnlock::Default:
          ++defaults;
          break;
        case TypeUnlock::Coin:
        case TypeUnlock::Gem:
          EXPECT_GT(entry.price, 0);
          break;
        case TypeUnlock::Reward:
          // For this unlock type the price is a number of ads, so it must be a whole number and at
          // least 1.
          EXPECT_GE(entry.price, 1);
          EXPECT_EQ(entry.price, std::floor(entry.price));  // whole ads
          break;
        // Purchase and Spin are valid in the file format and parse without error, but they end up
        // here and fail the test.
        default:
          ADD_FAILURE() << "nothing in the game unlocks this entry";
      }
      for (const ItemSkinBodyPartData& part : entry.itemSkinBodyParts)
        EXPECT_FALSE(part.itemTemplateName.empty());
    }
    EXPECT_EQ(defaults, 1);
  }
  // Weapons need more than the other categories: a template for the weapon itself and at least one
  // piece to wear.
  for (const ItemSkinData& weapon : c.weaponItemDatas) {
    SCOPED_TRACE(weapon.avatar);
    EXPECT_FALSE(weapon.AvatarTemplateName.empty());  // the weapon soul's template
    EXPECT_GE(weapon.BodyPartCount(), 1);
  }
}

class SkinTemplates : public testsupport::WorldTest {
 protected:
  void SetUp() override {
    world.Services().SetContentFolder(engine::ContentLibrary::DefaultDirectory());
  }
};

TEST_F(SkinTemplates, NamesResolveThroughTheGivenLookup) {
  game::SkinCatalogueLoad load = ParseSkinCatalogue(
      R"({"weaponItemDatas": [{"AvatarTemplate": "Sword",
            "itemSkinBodyParts": [{"itemTemplate": "Sword"}, {"itemTemplate": "Lance"}]}]})",
      "skins.json");
  ASSERT_TRUE(load.ok) << load.error;
  auto& weapons = load.catalogue.weaponItemDatas;

  // Without a lookup the names stay and nothing is reported.
  EXPECT_TRUE(game::ResolveSkinTemplates(weapons, {}).empty());
  // No content library is registered in this world, so TemplatesOf gives the same result as the
  // empty lookup above.
  EXPECT_TRUE(game::ResolveSkinTemplates(weapons, game::TemplatesOf(world)).empty());
  EXPECT_FALSE(weapons[0].AvatarTemplate);

  engine::SceneNode* sword = Node("Sword", &world.Storage());
  std::vector<std::string> missing =
      game::ResolveSkinTemplates(weapons, [&](std::string_view name) -> engine::SceneNode* {
        // The lookup knows a single name. Sword is wanted twice and resolves both times, whereas
        // Lance returns null, stays unset and is listed as missing.
        return name == "Sword" ? sword : nullptr;
      });
  EXPECT_EQ(missing, std::vector<std::string>{"Lance"});
  EXPECT_EQ(weapons[0].AvatarTemplate.Get(), sword);
  EXPECT_EQ(weapons[0].itemSkinBodyParts[0].itemTemplate.Get(), sword);
  EXPECT_FALSE(weapons[0].itemSkinBodyParts[1].itemTemplate);
}

TEST_F(SkinTemplates, ShopResolvesItsTemplatesInTheContentLibrary) {
  engine::SetPrefs(nullptr);
  engine::ContentLibrary library(world);
  // An empty object is enough for a template here, since the test compares which node was found
  // and not what it contains.
  ASSERT_TRUE(library.LoadTemplateText("WeaponSword", "{}", "templates/WeaponSword.json"));
  // The library has to be registered before the shop is added, because the templates are expected
  // to be in place as soon as AddComponent returns.
  world.Services().Set<engine::ContentLibrary>(library);
  // Capturing starts before the shop exists, so that lines written while it is being added are
  // caught.
  engine::LogCapture log;
  game::UIShop* shop = Node("Shop")->AddComponent<game::UIShop>();
  ASSERT_FALSE(shop->weaponItemDatas.empty());
  EXPECT_EQ(shop->weaponItemDatas[0].AvatarTemplateName, "WeaponSword");
  EXPECT_EQ(shop->weaponItemDatas[0].AvatarTemplate.Get(), library.Template("WeaponSword"));
  EXPECT_EQ(shop->weaponItemDatas[0].itemSkinBodyParts[0].itemTemplate.Get(),
            library.Template("WeaponSword"));
  // Names the library lacks are reported once each, as plain lines.
  EXPECT_TRUE(log.Contains("skins.json: no template named WeaponAxe"));
  // A missing template is reported but is not an error, so the shop can still be used with the
  // names that did resolve.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
