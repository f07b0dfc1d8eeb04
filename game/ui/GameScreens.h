#pragma once
// The screens as the level's flow and the start screen see them: the HUD,
// the gameplay screen, the level-complete screen, the choose-weapon offer
// (Screens) and the popups the start screen opens (Popups), registered in
// the world's services on creation. Each call forwards to the screen's
// Instance. Without startOnLaunch (a bot drives the game) the launch
// screens step aside on the first frame and no level starts by itself.
#include "engine/scene/Behaviour.h"
#include "game/flow/Screens.h"
#include "game/ui/Popups.h"

namespace game {

class GameScreens : public engine::Behaviour, public Screens, public Popups {
  BX_BEHAVIOUR(GameScreens)
 public:
  bool startOnLaunch = true;
  // Off: play starts without the choose-weapon offer.
  bool offerWeapons = true;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Screens
  void ShowHud(bool animation) override;
  void ShowLevelNote(std::string_view text) override;
  void ShowGamePlay() override;
  void HideGamePlay() override;
  bool GamePlayShown() const override;
  void OpenComplete(bool isWin, int reward) override;
  bool OpenChooseWeapon(int stat) override;
  ScreenBand FreeBand(float viewWidth, float viewHeight) const override;

  // Popups: the settings, wheel and shop screens.
  void ShowSettings() override;
  void ShowLuckySpin() override;
  void ShowShop() override;
  void ShowLevelList() override;
  void UpdateShopNotice() override;
};

}  // namespace game
