/*
 * Checks how a catalogue obtains its template nodes, how ids select from them, and how its trash
 * list is swept. A catalogue wakes either with arrays already set or with only a file name, in
 * which case it reads the file and resolves each name through the world's content library or a
 * placeholder. Both helpers therefore fill the component on an inactive node and activate it last.
 * Weapons are the exception among the lookups, as they come from the shop's list. The last test
 * runs the shipped catalogue, shop and levels against each other.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/content/ContentLibrary.h"
#include "engine/store/PrefsStore.h"
#include "game/battle/templates/TemplateManager.h"
#include "game/economy/ItemSkinCatalogue.h"
#include "game/economy/UIShop.h"
#include "game/framework/VornObjectPool.h"
#include "game/level/LevelCatalogue.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelManager.h"
#include "support/WorldFixture.h"

using engine::SceneNode;
using game::ItemSkinData;
using game::SoulData;
using game::TemplateManager;
using game::UIShop;
using SoulType = SoulData::SoulType;

namespace {

class TemplateManagerTest : public testsupport::WorldTest {
 protected:
  void SetUp() override {
    // Prefs are global and not part of the world, hence the same call before and after each test.
    engine::SetPrefs(nullptr);
    // The default catalogue name carries no directory, so the folder must be set before a
    // catalogue wakes.
    world.Services().SetContentFolder(engine::ContentLibrary::DefaultDirectory());
  }
  void TearDown() override { engine::SetPrefs(nullptr); }

  // A catalogue read from the shipped file (no content set on it).
  TemplateManager* MakeCatalogue(const std::string& file = "template_catalogue.json") {
    SceneNode* node = Node("TemplateManager");
    // The component must not wake before catalogueFile is set, since waking is what reads the
    // file.
    node->SetActive(false);
    TemplateManager* tm = node->AddComponent<TemplateManager>();
    tm->catalogueFile = file;
    node->SetActive(true);
    return tm;
  }

  // A catalogue whose arrays content set, as a scene file would.
  TemplateManager* MakeFilledCatalogue() {
    SceneNode* node = Node("TemplateManager");
    node->SetActive(false);
    TemplateManager* tm = node->AddComponent<TemplateManager>();
    // The lengths of 4 monsters, 2 traps, 1 shield and 3 weapon records all differ, so a count
    // taken from the wrong array shows up. The nodes hang below the storage, where templates stay
    // asleep.
    for (int i = 0; i < 4; ++i)
      tm->Monsters.emplace_back(Node(("Monster" + std::to_string(i)).c_str(), &world.Storage()));
    for (int i = 0; i < 2; ++i)
      tm->Traps.emplace_back(Node(("Trap" + std::to_string(i)).c_str(), &world.Storage()));
    tm->Players.emplace_back(Node("Player", &world.Storage()));
    tm->Shields.emplace_back(Node("Shield", &world.Storage()));
    // Default records are enough, as only the length of this array is used.
    tm->WeaponInfos.resize(3);
    node->SetActive(true);
    return tm;
  }

  // A null avatar is allowed and makes a weapon that has no template. The list is filled before
  // the shop wakes, so it starts with these weapons.
  UIShop* MakeShopWithWeapons(std::vector<SceneNode*> avatars) {
    SceneNode* node = Node("Shop");
    node->SetActive(false);
    UIShop* shop = node->AddComponent<UIShop>();
    for (SceneNode* avatar : avatars) {
      ItemSkinData& weapon = shop->weaponItemDatas.emplace_back();
      weapon.type = ItemSkinData::TypeSkin::WEAPON;
      weapon.AvatarTemplate = avatar;
    }
    node->SetActive(true);
    return shop;
  }
};

TEST_F(TemplateManagerTest, ShippedCatalogueFillsEveryArrayWithPlaceholders) {
  TemplateManager* tm = MakeCatalogue();
  EXPECT_EQ(TemplateManager::Instance, tm);
  EXPECT_EQ(tm->Players.size(), 2u);
  EXPECT_EQ(tm->Monsters.size(), 6u);
  EXPECT_EQ(tm->Traps.size(), 3u);
  EXPECT_EQ(tm->Shields.size(), 3u);
  EXPECT_GE(tm->WeaponInfos.size(), 2u);

  // Gathers pointers to the references themselves, 14 from the lists and 10 single ones, so that
  // one loop can check them. They stay valid because the arrays do not change afterwards.
  std::vector<const TemplateManager::NodeRef*> all;
  for (auto* list : {&tm->Players, &tm->Monsters, &tm->Traps, &tm->Shields})
    for (const auto& ref : *list) all.push_back(&ref);
  for (const auto* single :
       {&tm->Girl, &tm->Floor, &tm->Castle, &tm->Chest, &tm->Stat, &tm->ItemSpinText,
        &tm->PSFloorBreak, &tm->Key, &tm->PSBloodSlash, &tm->SkinItemUI})
    all.push_back(single);
  for (const auto* ref : all) {
    // Must stop the test on an empty reference, because the next check goes through it.
    ASSERT_TRUE(*ref);
    // Templates never wake: they hang below the world's storage.
    EXPECT_FALSE((*ref)->ActiveInHierarchy()) << (*ref)->Name();
  }
  EXPECT_EQ(tm->Monsters[0]->Name(), "MonsterGrunt");
  EXPECT_EQ(tm->Chest->Name(), "Chest");
  // Two weapon records naming one template share its placeholder, as pools key by name.
  EXPECT_EQ(tm->WeaponInfos[0].WeaponObjName, tm->WeaponInfos[5].WeaponObjName);
  EXPECT_EQ(tm->WeaponInfos[0].WeaponObj, tm->WeaponInfos[5].WeaponObj);
}

// The catalogue offers its array lengths as a world service, so they can be read without knowing
// the catalogue itself.
TEST_F(TemplateManagerTest, GeneratorReadsTheArrayLengthsWhileTheCatalogueLives) {
  TemplateManager* tm = MakeFilledCatalogue();
  auto* source = world.Services().Find<game::TemplateCountsSource>();
  ASSERT_NE(source, nullptr);
  game::TemplateCounts counts = source->Counts();
  EXPECT_EQ(counts.Monsters, 4);
  EXPECT_EQ(counts.Traps, 2);
  EXPECT_EQ(counts.Shields, 1);
  EXPECT_EQ(counts.WeaponInfos, 3);

  // Both ways of reaching the catalogue, Instance and the service, must be gone after the frame
  // that carries out the destruction; otherwise a caller would reach a dead object.
  world.Destroy(tm->Node());
  Frames(1);
  EXPECT_EQ(TemplateManager::Instance, nullptr);
  EXPECT_EQ(world.Services().Find<game::TemplateCountsSource>(), nullptr);
}

TEST_F(TemplateManagerTest, NamesResolveThroughTheWorldsContentLibraryFirst) {
  engine::ContentLibrary library(world);
  ASSERT_TRUE(library.LoadTemplateText("MonsterGrunt", "{}", "templates/MonsterGrunt.json"));
  // Registered before the catalogue is made, because names are resolved while it wakes.
  world.Services().Set<engine::ContentLibrary>(library);
  SceneNode* grunt = library.Template("MonsterGrunt");
  // Capturing starts before the catalogue wakes, or its messages would be missed.
  engine::LogCapture log;
  TemplateManager* tm = MakeCatalogue();
  EXPECT_EQ(tm->Monsters[0].Get(), grunt);
  EXPECT_TRUE(log.Contains("template_catalogue.json: no template named MonsterBrute"));
  EXPECT_FALSE(log.Contains("no template named MonsterGrunt"));
  // A name the library lacks is reported but still filled: the slot gets a placeholder bearing
  // that name, so the array keeps its length and later indices do not shift.
  ASSERT_TRUE(tm->Monsters[1]);
  EXPECT_NE(tm->Monsters[1].Get(), grunt);
  EXPECT_EQ(tm->Monsters[1]->Name(), "MonsterBrute");
}

struct SpawnCase {
  SoulType type;
  int SouldId;
  int expected;  // index into the array, -1 for nothing
};

// How a floor picks a soul's template: monsters count from 1, the rest from 0.
SceneNode* TemplateFor(TemplateManager& tm, SoulType type, int id) {
  switch (type) {
    case SoulType::Commander:
    case SoulType::Boss:
      // Commander 1 reads index 0, and an id of 0 becomes -1, which the catalogue must refuse.
      return tm.GetMonsterAt(id - 1);
    case SoulType::Trap:
      return tm.GetTrapAt(id);
    case SoulType::Player:
      return tm.GetPlayerAt(id);
    case SoulType::Shield:
      return tm.GetShieldAt(id);
    default:
      return nullptr;
  }
}

TEST_F(TemplateManagerTest, SoulIdsPickTheirTemplatesAndOutOfRangeGivesNothing) {
  TemplateManager* tm = MakeFilledCatalogue();
  // Both ends are covered. Boss 3 is monster index 2, Commander 4 is the last of four, Commander 0
  // falls to -1 and Boss 5 lands on index 4, one past the end. Trap 2 and Shield 1 are each one
  // past their arrays.
  const SpawnCase cases[] = {
      {SoulType::Commander, 1, 0}, {SoulType::Boss, 3, 2},       {SoulType::Commander, 4, 3},
      {SoulType::Trap, 0, 0},      {SoulType::Trap, 1, 1},       {SoulType::Player, 0, 0},
      {SoulType::Shield, 0, 0},    {SoulType::Commander, 0, -1}, {SoulType::Boss, 5, -1},
      {SoulType::Trap, 2, -1},     {SoulType::Trap, -1, -1},     {SoulType::Shield, 1, -1},
  };
  for (const SpawnCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.type) << "-" << c.SouldId);
    // A fresh capture for each case, so a miss must log exactly one line and a hit none.
    engine::LogCapture log;
    SceneNode* got = TemplateFor(*tm, c.type, c.SouldId);
    if (c.expected < 0) {
      EXPECT_EQ(got, nullptr);
      EXPECT_EQ(log.Lines().size(), 1u);  // a level names a template the catalogue lacks
    } else {
      const auto& list = c.type == SoulType::Trap     ? tm->Traps
                         : c.type == SoulType::Player ? tm->Players
                         : c.type == SoulType::Shield ? tm->Shields
                                                      : tm->Monsters;
      // The expected value is an array index, not the soul's id, so the shift by one for monsters
      // is really tested.
      EXPECT_EQ(got, list[c.expected].Get());
      EXPECT_TRUE(log.Lines().empty());
    }
  }
}

TEST_F(TemplateManagerTest, WeaponsComeFromTheShopsWeaponList) {
  TemplateManager* tm = MakeFilledCatalogue();
  // Null even though this catalogue has three weapon records: the lookup goes to the shop's list,
  // not to WeaponInfos.
  EXPECT_EQ(tm->GetWeaponAt(0), nullptr);  // no shop
  SceneNode* sword = Node("Sword", &world.Storage());
  SceneNode* axe = Node("Axe", &world.Storage());
  MakeShopWithWeapons({sword, axe, nullptr});
  EXPECT_EQ(tm->GetWeaponAt(0), sword);
  EXPECT_EQ(tm->GetWeaponAt(1), axe);
  EXPECT_EQ(tm->GetWeaponAt(2), nullptr);  // a weapon without a template
  EXPECT_EQ(tm->GetWeaponAt(-1), nullptr);
  EXPECT_EQ(tm->GetWeaponAt(3), nullptr);
}

TEST_F(TemplateManagerTest, TrashListTakesOnlyActiveObjects) {
  TemplateManager* tm = MakeFilledCatalogue();
  SceneNode* asleep = Node("asleep");
  asleep->SetActive(false);
  tm->AddTrashObject(asleep);
  tm->AddTrashObject(nullptr);
  EXPECT_TRUE(tm->trashObjects.empty());

  SceneNode* a = Node("a");
  SceneNode* b = Node("b");
  tm->AddTrashObject(a);
  tm->AddTrashObject(b);
  tm->AddTrashObject(a);  // duplicates are kept
  // Removes the first match only: a, b, a becomes b, a, with the order of the rest kept.
  tm->RemoveTrashObject(a);
  ASSERT_EQ(tm->trashObjects.size(), 2u);
  EXPECT_EQ(tm->trashObjects[0].Get(), b);
  EXPECT_EQ(tm->trashObjects[1].Get(), a);
  // Removing an object that was never added leaves the list as it is.
  tm->RemoveTrashObject(Node("stranger"));
  EXPECT_EQ(tm->trashObjects.size(), 2u);
}

// The three entries meet different ends before the sweep: the corpse still lies active, the chest
// is back in the pool, and the third is already destroyed. The sweep must destroy the first, spare
// the second and get past the third.
TEST_F(TemplateManagerTest, SweepDestroysWhatLiesAboutAndSparesRecycledObjects) {
  TemplateManager* tm = MakeFilledCatalogue();
  Node("Pool")->AddComponent<Vorn::VornObjectPoolManager>();
  SceneNode* chestTemplate = Node("Chest", &world.Storage());

  SceneNode* corpse = Node("DeadCommander");  // lies as a ragdoll under no castle
  SceneNode* chest = Vorn::VornObjectPoolFunc::Sqawn(chestTemplate);
  SceneNode* gone = Node("Gone");
  tm->AddTrashObject(corpse);
  tm->AddTrashObject(chest);
  tm->AddTrashObject(gone);
  Vorn::VornObjectPoolFunc::Recycle(chest);  // its floor's reset returned it to the pool
  world.Destroy(gone);                       // a commander that recycled itself after its delay
  Frames(1);

  // These references are taken before the sweep so that afterwards they can tell a destroyed node
  // from a living one without touching it.
  engine::Ref<SceneNode> corpseRef(corpse), chestRef(chest);
  tm->ClearTrashObjects();
  EXPECT_TRUE(tm->trashObjects.empty());
  // Destruction takes effect with the frame, so the corpse is checked only after one.
  Frames(1);
  EXPECT_FALSE(corpseRef);
  ASSERT_TRUE(chestRef);
  // The recycled chest is still the pool's to hand out.
  EXPECT_EQ(Vorn::VornObjectPoolFunc::Sqawn(chestTemplate), chest);
}

TEST_F(TemplateManagerTest, BrokenCatalogueFileIsReportedAndLeavesTheArraysEmpty) {
  // The process id keeps test runs going on side by side from writing to the same file.
  std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("templates-" + std::to_string(getpid()) + ".json");
  {
    std::ofstream out(file);
    // Monsters is well formed here and only Traps has the wrong type. Monsters must still stay
    // empty, so one bad entry rejects the whole file instead of leaving the catalogue half filled.
    out << R"({"Monsters": ["A", "B"], "Traps": "Spikes"})";
  }
  engine::LogCapture log;
  TemplateManager* tm = MakeCatalogue(file.string());
  // The file can go at once, because the catalogue read it while waking.
  std::filesystem::remove(file);
  EXPECT_TRUE(tm->Monsters.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("Traps: expected an array, got \"Spikes\"")) << log.Lines()[0].text;
  EXPECT_EQ(tm->GetMonsterAt(0), nullptr);
}

// Shipped content agrees with itself: authored levels name only templates the catalogue has,
// and every weapon id the generator may draw names a shop weapon.
TEST_F(TemplateManagerTest, ShippedLevelsAndShopFitTheCatalogue) {
  TemplateManager* tm = MakeCatalogue();
  SceneNode* shopNode = Node("Shop");
  // Added to an active node, unlike in the helper, so the shop wakes without a given list and has
  // to fill its own.
  UIShop* shop = shopNode->AddComponent<UIShop>();
  ASSERT_FALSE(shop->weaponItemDatas.empty());
  // Weapon ids are bounded by one list and looked up in the other, so the shop's must be at least
  // as long. With 3 records and 2 shop weapons, index 2 would find nothing.
  EXPECT_LE(tm->WeaponInfos.size(), shop->weaponItemDatas.size());

  std::string levels = world.Services().ContentFolder() + "/levels";
  std::vector<game::LevelAsset> assets = game::ReadLevelAssets(levels);
  // With no levels the loops below would pass without checking anything.
  ASSERT_FALSE(assets.empty());
  for (const game::LevelAsset& asset : assets) {
    game::LevelParseResult parsed = game::ParseLevel(asset.text, asset.name);
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    for (const game::CastleData& castle : parsed.level.Castles) {
      for (const SoulData* soul : castle.GetSouls()) {
        // Names the level and the soul in any failure, as the loops run over many of both.
        SCOPED_TRACE(asset.name + ": soul " + std::to_string(static_cast<int>(soul->type)) + "-" +
                     std::to_string(soul->SouldId));
        switch (soul->type) {
          case SoulType::Commander:
          case SoulType::Boss:
          case SoulType::Trap:
          case SoulType::Shield:
            EXPECT_NE(TemplateFor(*tm, soul->type, soul->SouldId), nullptr);
            break;
          case SoulType::Weapon:
            EXPECT_NE(shop->GetWeaponItemDataAt(soul->SouldId), nullptr);
            break;
          // Types such as Chest, Girl and Key have a single template in the catalogue, so their
          // ids select nothing.
          default:
            break;
        }
      }
    }
  }
}

}  // namespace
