// The shop's pictures and the avatar in the game scene as the app builds it: every entry's
// thumbnail filmed from its own templates (not the empty box, not its neighbour's), taken once
// per device, the choose-weapon popup showing each weapon's own picture, and the start screen's
// avatar wearing what the store says is equipped, also after a relaunch on the same store; the
// losing panel shows it crying. With BRAWNIX_SHOT_DIR set the frames are kept there as
// shop_heads.png, shop_skins.png, shop_costumes.png, shop_weapons.png, choose_weapon.png,
// start_avatar.png and lose_crying.png.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/backend/GameScene.h"
#include "engine/anim/Animator.h"
#include "engine/content/ContentLibrary.h"
#include "engine/input/Pointer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/souls/PlayerSkin.h"
#include "game/battle/souls/PlayerUI.h"
#include "game/economy/DataManager.h"
#include "game/economy/UIShop.h"
#include "game/flow/GameController.h"
#include "game/services/AdsOptions.h"
#include "game/ui/ItemPictures.h"
#include "game/ui/PopupChooseWeapon.h"
#include "game/ui/SkinItemUI.h"
#include "game/ui/UICompleteGame.h"
#include "game/ui/UIShopScreen.h"
#include "game/ui/UIStart.h"

namespace {

using engine::Color;
using engine::Vec2;
using game::DataManager;
using game::ItemPictures;
using TypeSkin = game::ItemSkinData::TypeSkin;

// One launch of the game: its own world, content and services, on the process's store.
struct Launch {
  engine::World world;
  engine::ContentLibrary library{world};
  app::AppServices services;
  game::AdsOptions ads;

  explicit Launch(const std::string& folder) {
    world.Services().Set<engine::PrefsStore>(engine::Prefs());
    ads = {{game::AdsMode::Off, 1}, folder};
    world.Services().Set<game::AdsOptions>(ads);
  }
  ~Launch() {
    world.Services().Remove<engine::ContentLibrary>(library);
    world.Services().Remove<game::AdsOptions>(ads);
  }
  bool Build() {
    if (!library.Load(engine::ContentLibrary::DefaultDirectory())) return false;
    world.Services().SetContentFolder(engine::ContentLibrary::DefaultDirectory());
    world.Services().Set<engine::ContentLibrary>(library);
    services.content = &library;
    services.contentDir = engine::ContentLibrary::DefaultDirectory();
    services.headless = true;
    return app::BuildGame(world, services);
  }
  void Advance(double seconds) {
    for (double t = 0; t + 1e-9 < seconds; t += 0.02) world.Tick(0.02f);
  }
};

class ShopPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetPrefs(nullptr);
    char tmpl[] = "/tmp/brawnix-pictures-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder = tmpl;
    engine::Pointer().SetScreenSize({540, 960});
    std::vector<engine::PointerEvent> stale;
    engine::Pointer().Drain(stale);
    engine::Pointer().SetState({0, 0}, false);
    device = engine::RenderDevice::CreateOffscreen(540, 960);
    if (!device) GTEST_SKIP() << "no software renderer";
  }
  void TearDown() override {
    run.reset();
    engine::SetPrefs(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // A later launch on the store as it stands (with `coins` when given), past the loading bar
  // to the start screen.
  void Start(float coins = -1) {
    run.reset();
    run = std::make_unique<Launch>(folder);
    run->world.MakeCurrent();
    if (coins >= 0) DataManager::SetCoin(coins);
    DataManager::SetFirstPlayTime(false);
    ASSERT_TRUE(run->Build());
    run->Advance(4.5);
    ASSERT_NE(game::UIStart::Instance, nullptr);
  }
  engine::World& World() { return run->world; }
  engine::RenderSystem& Rendering() { return World().System<engine::RenderSystem>(); }
  // One frame drawn with the device, as the app draws every frame.
  void Draw() {
    Rendering().SetDevice(device.get());
    World().Tick(0.02f);
    Rendering().SetDevice(nullptr);
  }
  void Shot(const char* name) {
    if (const char* dir = std::getenv("BRAWNIX_SHOT_DIR")) {
      EXPECT_TRUE(device->SavePng(std::string(dir) + "/" + name));
    }
  }
  void Tap(engine::Button* b) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->Node()->ActiveInHierarchy());
    for (engine::SceneNode* n = b->Node(); n; n = n->Parent())
      if (auto* c = n->GetComponent<engine::Canvas>()) c->Layout();
    const Vec2 at = b->Node()->GetComponent<engine::RectTransform>()->ScreenCenter();
    engine::Pointer().Push(engine::PointerAction::Down, at);
    engine::Pointer().Push(engine::PointerAction::Up, at);
    World().Tick(0.02f);
  }
  game::SkinItemUI* Row(TypeSkin tab, int i) {
    return game::UIShopScreen::Instance->Rows(tab)[static_cast<std::size_t>(i)].Get();
  }
  // An n x n grid of a texture's pixels (the device must be set).
  std::vector<Color> Sample(engine::Texture* texture, int n = 16) {
    std::vector<Color> out;
    if (!texture) return out;
    device->SetTarget(texture);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        out.push_back(device->ReadPixel((x * 2 + 1) * texture->Width() / (2 * n),
                                        (y * 2 + 1) * texture->Height() / (2 * n)));
    device->SetTarget(nullptr);
    return out;
  }
  static float Difference(const std::vector<Color>& a, const std::vector<Color>& b) {
    if (a.size() != b.size()) return 1e9f;
    float d = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
      d += std::fabs(a[i].r * a[i].a - b[i].r * b[i].a) +
           std::fabs(a[i].g * a[i].a - b[i].g * b[i].a) +
           std::fabs(a[i].b * a[i].a - b[i].b * b[i].a) + std::fabs(a[i].a - b[i].a);
    return d;
  }
  // Pixels of the grid something was drawn on (the picture's background is clear).
  static int Drawn(const std::vector<Color>& s) {
    int n = 0;
    for (const Color& c : s) n += c.a > 0.5f;
    return n;
  }
  // Pixels of a texture's grid in the colour `want`, however lit: the light scales a face's
  // colour, so its channels keep their ratios.
  int CountLike(engine::Texture* texture, Color want) {
    int n = 0;
    for (const Color& c : Sample(texture, 64))
      n += c.a > 0.5f && c.r > 0.2f && std::fabs(c.g / c.r - want.g / want.r) < 0.05f &&
           std::fabs(c.b / c.r - want.b / want.r) < 0.05f;
    return n;
  }
  game::PlayerUI* Avatar() {
    game::CameraWorldUIController* controller = game::CameraWorldUIController::Instance;
    return controller ? controller->player.Get() : nullptr;
  }
  // Every pose of the avatar wears the cap (its brim) and the body is tan.
  void ExpectAvatarWearsCapAndTan() {
    game::PlayerUI* avatar = Avatar();
    ASSERT_NE(avatar, nullptr);
    std::vector<game::PlayerSkin*> skins;
    avatar->CollectSkins(skins);
    ASSERT_EQ(skins.size(), 2u);
    for (game::PlayerSkin* skin : skins) {
      engine::SceneNode* head = skin->head.Get();
      ASSERT_NE(head, nullptr);
      EXPECT_NE(head->Find("Brim"), nullptr);
      EXPECT_NE(skin->weaponRight.Get(), nullptr);  // the default sword
    }
    const Color body = engine::MaterialLibrary::Get("PlayerSkin").GetColor();
    EXPECT_NEAR(body.r, 0xC6 / 255.0f, 0.01f);
    EXPECT_NEAR(body.g, 0x8A / 255.0f, 0.01f);
    EXPECT_NEAR(body.b, 0x5B / 255.0f, 0.01f);
  }
  // The avatar camera's picture shows the cap's red and the tan skin.
  void ExpectFilmedWithCapAndTan() {
    engine::SceneNode* cam = World().Find("Avatar/AvatarCamera");
    ASSERT_NE(cam, nullptr);
    Rendering().SetDevice(device.get());
    World().Tick(0.02f);
    engine::Texture* picture = cam->GetComponent<engine::Camera>()->TargetTexture();
    ASSERT_NE(picture, nullptr);
    const int red = CountLike(picture, {0xe0 / 255.0f, 0x3a / 255.0f, 0x3a / 255.0f, 1});
    const int tan = CountLike(picture, {0xC6 / 255.0f, 0x8A / 255.0f, 0x5B / 255.0f, 1});
    Rendering().SetDevice(nullptr);
    EXPECT_GT(red, 0);
    EXPECT_GT(tan, 0);
  }

  std::string folder;
  std::unique_ptr<engine::RenderDevice> device;
  std::unique_ptr<Launch> run;
};

TEST_F(ShopPicturesTest, EveryEntryIsFilmedOnceFromItsOwnTemplates) {
  Start(2000);
  ItemPictures* pictures = ItemPictures::Instance;
  ASSERT_NE(pictures, nullptr);
  game::UIShop* shop = game::UIShop::Instance;
  const int entries = int(shop->headItemDatas.size() + shop->skinItemDatas.size() +
                          shop->costumeItemDatas.size() + shop->weaponItemDatas.size());
  ASSERT_GT(entries, 8);
  EXPECT_EQ(pictures->PaintCount(), 0);  // no device yet: nothing to film with

  // While the device lives every picture is taken once, on its first frame.
  Rendering().SetDevice(device.get());
  for (int i = 0; i < 20; ++i) World().Tick(0.02f);
  EXPECT_EQ(pictures->PaintCount(), entries);

  struct Tab {
    TypeSkin type;
    const game::UIShop::ItemList& list;
  };
  for (const Tab& tab :
       {Tab{TypeSkin::HEAD, shop->headItemDatas}, Tab{TypeSkin::SKIN, shop->skinItemDatas},
        Tab{TypeSkin::COSTUME, shop->costumeItemDatas},
        Tab{TypeSkin::WEAPON, shop->weaponItemDatas}}) {
    std::vector<std::vector<Color>> seen;
    for (std::size_t i = 0; i < tab.list.size(); ++i) {
      SCOPED_TRACE(tab.list[i].avatar);
      game::SkinItemUI* row = Row(tab.type, int(i));
      ASSERT_NE(row, nullptr);
      ASSERT_NE(row->Picture.Get(), nullptr);
      engine::Texture* texture = row->Picture->CurrentTexture();
      ASSERT_NE(texture, nullptr);
      EXPECT_EQ(texture, pictures->PictureOf(tab.type, int(i)));
      const std::vector<Color> s = Sample(texture);
      // Something stands in the picture, and the background is left clear around it.
      EXPECT_GT(Drawn(s), 12);
      EXPECT_LT(Drawn(s), int(s.size()) - 12);
      for (std::size_t j = 0; j < seen.size(); ++j)
        EXPECT_GT(Difference(s, seen[j]), 2.0f) << "looks like " << tab.list[j].avatar;
      seen.push_back(s);
    }
  }
  // A skin is its own colour on the figure.
  EXPECT_GT(CountLike(pictures->PictureOf(TypeSkin::SKIN, 1), shop->skinItemDatas[1].SkinColor), 3);
  // Filming lent the shared body colour only for the pictures.
  const Color worn = engine::MaterialLibrary::Get("PlayerSkin").GetColor();
  const Color byDefault = shop->skinItemDatas[0].SkinColor;
  EXPECT_NEAR(worn.r, byDefault.r, 0.01f);
  EXPECT_NEAR(worn.b, byDefault.b, 0.01f);

  // A new device films them again, once.
  Rendering().SetDevice(nullptr);
  EXPECT_EQ(Row(TypeSkin::HEAD, 0)->Picture->CurrentTexture(), nullptr);
  Rendering().SetDevice(device.get());
  for (int i = 0; i < 5; ++i) World().Tick(0.02f);
  EXPECT_EQ(pictures->PaintCount(), 2 * entries);
  EXPECT_NE(Row(TypeSkin::HEAD, 0)->Picture->CurrentTexture(), nullptr);
  Rendering().SetDevice(nullptr);

  // Each tab after a purchase, on screen: the row's box shows its picture.
  Tap(World().Find("Start/ButtonSkin/Face")->GetComponent<engine::Button>());
  run->Advance(1);
  game::UIShopScreen* screen = game::UIShopScreen::Instance;
  Tap(Row(TypeSkin::HEAD, 1)->ShownButton());  // the cap
  struct Look {
    engine::Button* tab;
    TypeSkin type;
    int buy;
    const char* file;
  };
  for (const Look& look :
       {Look{screen->headTabButton.Get(), TypeSkin::HEAD, -1, "shop_heads.png"},
        Look{screen->skinTabButton.Get(), TypeSkin::SKIN, 1, "shop_skins.png"},
        Look{screen->costumeTabButton.Get(), TypeSkin::COSTUME, 1, "shop_costumes.png"},
        Look{screen->weaponTabButton.Get(), TypeSkin::WEAPON, 1, "shop_weapons.png"}}) {
    SCOPED_TRACE(look.file);
    Tap(look.tab);
    if (look.buy >= 0) Tap(Row(look.type, look.buy)->ShownButton());
    run->Advance(0.5);
    Draw();
    EXPECT_TRUE(Row(look.type, 1)->isUsed());
    Shot(look.file);
  }

  // The popup shows the two weapons it offers, each its own picture.
  Tap(screen->backButton.Get());
  run->Advance(1);
  // As before play: the start screen gone, the level built behind the popup.
  game::UIStart::Instance->HideRight();
  game::GameController::Instance->InitLevel();
  game::PopupChooseWeapon* popup = game::PopupChooseWeapon::Instance;
  ASSERT_NE(popup, nullptr);
  for (int offer = 0; offer < 3; ++offer) {
    ASSERT_TRUE(popup->Init(15));
    run->Advance(0.8);
    Rendering().SetDevice(device.get());
    World().Tick(0.02f);
    const int first = popup->WeaponInfo(0).ID, second = popup->WeaponInfo(1).ID;
    EXPECT_NE(first, second);
    engine::Texture* a = popup->PictureWeapon1->CurrentTexture();
    engine::Texture* b = popup->PictureWeapon2->CurrentTexture();
    EXPECT_EQ(a, pictures->PictureOf(TypeSkin::WEAPON, first));
    EXPECT_EQ(b, pictures->PictureOf(TypeSkin::WEAPON, second));
    if (offer == 0) Shot("choose_weapon.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_GT(Difference(Sample(a), Sample(b)), 2.0f);
    Rendering().SetDevice(nullptr);
    popup->Hide();
    run->Advance(1);
  }
}

TEST_F(ShopPicturesTest, TheAvatarWearsWhatTheStoreSaysEquippedAlsoAfterARelaunch) {
  Start(1000);
  Tap(World().Find("Start/ButtonSkin/Face")->GetComponent<engine::Button>());
  run->Advance(1);
  game::UIShopScreen* screen = game::UIShopScreen::Instance;
  Tap(Row(TypeSkin::HEAD, 1)->ShownButton());  // the cap, 300
  Tap(screen->skinTabButton.Get());
  Tap(Row(TypeSkin::SKIN, 1)->ShownButton());  // tan, 200
  EXPECT_EQ(engine::Prefs().GetInt("Used_Skin_HEAD_1"), 1);
  EXPECT_EQ(engine::Prefs().GetInt("Used_Skin_SKIN_1"), 1);
  // The shop's preview wears them at once.
  ExpectAvatarWearsCapAndTan();
  ExpectFilmedWithCapAndTan();
  Tap(screen->backButton.Get());
  run->Advance(1);

  // A fresh world on the same store: the start screen's avatar wears them from the start.
  Start();
  ExpectAvatarWearsCapAndTan();
  ExpectFilmedWithCapAndTan();
  game::PlayerUI* avatar = Avatar();
  EXPECT_TRUE(avatar->IdleObject->ActiveSelf());
  EXPECT_FALSE(avatar->CryObject->ActiveSelf());
  Draw();
  Shot("start_avatar.png");

  // Losing shows the same figure crying.
  game::UIStart::Instance->OnStartGame();
  for (double t = 0; t < 20 && !game::GameController::Instance->Started(); t += 0.02)
    run->Advance(0.02);
  ASSERT_TRUE(game::GameController::Instance->Started());
  game::GameController::Instance->OnWin(false);
  run->Advance(2.5);
  EXPECT_FALSE(avatar->IdleObject->ActiveSelf());
  EXPECT_TRUE(avatar->CryObject->ActiveSelf());
  engine::Animator* cry = avatar->CryObject->GetComponentInChildren<engine::Animator>();
  ASSERT_NE(cry, nullptr);
  EXPECT_TRUE(cry->IsInState("Cry"));
  ExpectAvatarWearsCapAndTan();
  ExpectFilmedWithCapAndTan();
  Draw();
  Shot("lose_crying.png");
}

}  // namespace
