#include "game/ui/GameScreens.h"

#include "engine/scene/TypeInfo.h"
#include "engine/scene/World.h"
#include "game/flow/GameController.h"
#include "game/ui/PopupChooseWeapon.h"
#include "game/ui/UICommon.h"
#include "game/ui/UICompleteGame.h"
#include "game/services/Analytics.h"
#include "game/ui/UIGamePlay.h"
#include "game/ui/UILuckyWheel.h"
#include "game/ui/UIShopScreen.h"
#include "game/ui/UIStart.h"
#include "game/ui/UISetting.h"
#include "game/ui/UILoading.h"
#include "game/ui/UIStart.h"

namespace game {

BX_REGISTER(GameScreens, engine::Behaviour, BX_FIELD(startOnLaunch), BX_FIELD(offerWeapons));

void GameScreens::Awake() {
  GetWorld().Services().Set<Screens>(*this);
  GetWorld().Services().Set<Popups>(*this);
}

void GameScreens::OnDestroy() {
  GetWorld().Services().Remove<Screens>(*this);
  GetWorld().Services().Remove<Popups>(*this);
}

// The launch itself is the loading screen's (UILoading).
void GameScreens::Start() {
  if (startOnLaunch) return;
  if (UILoading* loading = UILoading::Instance) loading->Skip();
  if (UIStart* start = UIStart::Instance) start->HideRight();
}

void GameScreens::ShowHud(bool animation) {
  if (UICommon* hud = UICommon::Instance) hud->Show(animation);
}

void GameScreens::ShowLevelNote(std::string_view text) {
  if (UICommon* hud = UICommon::Instance) hud->ShowLevelNote(text);
}

void GameScreens::ShowGamePlay() {
  if (UIGamePlay* ui = UIGamePlay::Instance) ui->Show();
}

void GameScreens::HideGamePlay() {
  if (UIGamePlay* ui = UIGamePlay::Instance) ui->Hide();
}

bool GameScreens::GamePlayShown() const {
  UIGamePlay* ui = UIGamePlay::Instance;
  return ui && ui->Shown();
}

void GameScreens::OpenComplete(bool isWin, int reward) {
  if (UICompleteGame* ui = UICompleteGame::Instance) ui->Init(isWin, reward);
}

bool GameScreens::OpenChooseWeapon(int stat) {
  if (!offerWeapons) return false;
  PopupChooseWeapon* popup = PopupChooseWeapon::Instance;
  return popup && popup->Init(static_cast<float>(stat));
}

// The start screen's button has played its sound: open without a second click.
void GameScreens::ShowSettings() {
  if (UISetting* settings = UISetting::Instance) {
    Analytics::Of(GetWorld()).LogEvent("Button_Open_Setting");
    settings->Show();
  }
}

// The start screen's buttons have played their sounds: open without a second click.
void GameScreens::ShowLuckySpin() {
  if (UILuckyWheel* wheel = UILuckyWheel::Instace) wheel->Show();
}

void GameScreens::ShowShop() {
  UIShopScreen* shop = UIShopScreen::Instance;
  if (!shop) return;
  if (!shop->onBack)
    shop->onBack = [] {
      if (UIStart* start = UIStart::Instance) start->Show();
    };
  shop->Show();
}

// The markers on the start screen's skin and wheel buttons.
void GameScreens::UpdateShopNotice() {
  engine::World& world = GetWorld();
  if (UIShopScreen* shop = UIShopScreen::Instance) {
    if (!shop->Notice) shop->Notice = world.Find("Start/ButtonSkin/Notice");
    shop->UpdateNotice();
  }
  if (UILuckyWheel* wheel = UILuckyWheel::Instace) {
    if (!wheel->Notice) wheel->Notice = world.Find("Start/ButtonLuckySpin/Notice");
    // Shown now, not at the wheel's next refresh a minute away.
    wheel->InitSpinFree();
  }
}

}  // namespace game
