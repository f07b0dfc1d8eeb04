#pragma once
// The screens as the level's flow sees them: the HUD, the gameplay screen,
// the level-complete screen and the choose-weapon offer, registered in the
// world's services on creation. On its first frame, with startOnLaunch, it
// opens the saved current level straight away.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Routine.h"
#include "game/flow/Screens.h"

namespace game {

class GameScreens : public engine::Behaviour, public Screens {
  BX_BEHAVIOUR(GameScreens)
 public:
  bool startOnLaunch = true;
  float runDelay = 0.5f;  // between building a level and running it
  // Off: play starts without the choose-weapon offer.
  bool offerWeapons = true;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Builds the current level and runs it half a second later, as the start
  // button does.
  void StartGame();

  void ShowHud(bool animation) override;
  void ShowLevelNote(std::string_view text) override;
  void ShowGamePlay() override;
  void HideGamePlay() override;
  bool GamePlayShown() const override;
  void OpenComplete(bool isWin, int reward) override;
  bool OpenChooseWeapon(int stat) override;

 private:
  engine::Routine IERunLevel();
};

}  // namespace game
