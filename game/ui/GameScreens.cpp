#include "game/ui/GameScreens.h"

#include <algorithm>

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
#include "game/ui/UILevelList.h"
#include "game/ui/UIStart.h"
#include "game/ui/UISetting.h"
#include "game/ui/UILoading.h"
#include "game/services/AdBanner.h"
#include "game/ui/ShownRect.h"
#include "game/ui/UITweenFade.h"

namespace game {

BX_REGISTER(GameScreens, engine::Behaviour, BX_FIELD(startOnLaunch), BX_FIELD(offerWeapons));

// Registered once per interface, so code that asks for either Screens or Popups reaches this same
// object. OnDestroy must undo both.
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

// False means no offer was opened: offers are switched off, the popup is absent, or its Init
// refused for lack of weapons.
bool GameScreens::OpenChooseWeapon(int stat) {
  if (!offerWeapons) return false;
  PopupChooseWeapon* popup = PopupChooseWeapon::Instance;
  return popup && popup->Init(static_cast<float>(stat));
}

// Below the HUD (coins, gems, level row, quest note) and the gameplay
// buttons, above the banner's strip, which is kept free whether or not a
// banner shows, so the framing never changes in the middle of a level.
ScreenBand GameScreens::FreeBand(float viewWidth, float viewHeight) const {
  ScreenBand band{0, viewHeight - AdBanner::ScreenHeight({viewWidth, viewHeight})};
  auto cover = [&band](const engine::RectTransform* rect, engine::Vec2 anchored) {
    if (rect) band.top = std::max(band.top, ShownScreenBottom(*rect, anchored));
  };
  auto slides = [&cover](const UITweenMove* tween) {
    const engine::RectTransform* rect = tween ? tween->target.Get() : nullptr;
    if (rect) cover(rect, tween->IsInit() ? tween->Begin() : rect->anchoredPosition);
  };
  auto stands = [&cover](const engine::Behaviour* part) {
    const auto* rect = part ? part->Node()->GetComponent<engine::RectTransform>() : nullptr;
    if (rect) cover(rect, rect->anchoredPosition);
  };
  if (const UICommon* hud = UICommon::Instance) {
    slides(hud->TweenCoin.Get());
    slides(hud->TweenGem.Get());
    stands(hud->TweenLevel.Get());
    stands(hud->NoteLevelText.Get());
  }
  if (const UIGamePlay* play = UIGamePlay::Instance) {
    slides(play->TweenButtonBack.Get());
    slides(play->TweenButtonX2Power.Get());
    slides(play->TweenButtonSkip.Get());
    slides(play->TweenButtonRestart.Get());
  }
  return band;
}

// The start screen's button has played its sound: open without a second click.
void GameScreens::ShowSettings() {
  if (UISetting* settings = UISetting::Instance) {
    // Logged only when there is a settings screen to open.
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
  // Set only while empty, so a back handler installed elsewhere is kept. The lambda captures
  // nothing and finds the start screen when it runs, so it cannot hold a stale pointer.
  if (!shop->onBack)
    shop->onBack = [] {
      if (UIStart* start = UIStart::Instance) start->Show();
    };
  shop->Show();
}

void GameScreens::ShowLevelList() {
  if (UILevelList* list = UILevelList::Instance) list->Show();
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
