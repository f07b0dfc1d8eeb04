#include "game/ui/GameScreens.h"

#include "engine/scene/TypeInfo.h"
#include "engine/scene/World.h"
#include "game/flow/GameController.h"
#include "game/ui/PopupChooseWeapon.h"
#include "game/ui/UICommon.h"
#include "game/ui/UICompleteGame.h"
#include "game/ui/UIGamePlay.h"

namespace game {

BX_REGISTER(GameScreens, engine::Behaviour, BX_FIELD(startOnLaunch), BX_FIELD(runDelay),
            BX_FIELD(offerWeapons));

void GameScreens::Awake() { GetWorld().Services().Set<Screens>(*this); }

void GameScreens::OnDestroy() { GetWorld().Services().Remove<Screens>(*this); }

void GameScreens::Start() {
  if (startOnLaunch) StartGame();
}

void GameScreens::StartGame() {
  GameController* gc = GameController::Instance;
  if (!gc) return;
  ShowHud(true);
  gc->ResetAll();
  gc->InitLevel();
  StartRoutine(IERunLevel());
}

engine::Routine GameScreens::IERunLevel() {
  co_await engine::WaitForSeconds(runDelay);
  if (GameController* gc = GameController::Instance) gc->RunLevel(nullptr);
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

}  // namespace game
