#pragma once
// The pause: a button between the coin and gem counters (shown with the gameplay screen), and the
// application going to the background, stop the game. While paused the world's time stands
// still (physics, routines, tweens and animation wait), music and effects hold and the drag
// input takes nothing; a panel offers resume, restart and the settings. The app in the
// background during a level opens the panel, so the player comes back to a game that waits;
// outside a level the time only stands still until the app is back.
//
// Each stop is a hold of its own (World::HoldTime, the sound device's PauseAll, a
// ControlHold), given back only by what took it: a full-screen ad opening or closing during a
// pause cannot start the game, and the pause ending under an ad cannot either.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "game/flow/ControlHold.h"
#include "game/ui/UITweenMove.h"

namespace game {

class UIPause : public engine::Behaviour {
  BX_BEHAVIOUR(UIPause)
 public:
  static constexpr engine::InstanceOf<UIPause> Instance{};

  // Content.
  engine::Ref<engine::SceneNode> pausePanel;  // backdrop and table, active while paused
  engine::Ref<UITweenMove> TweenTable;
  engine::Ref<UITweenMove> TweenButtonPause;  // the pause button
  engine::Ref<engine::Button> ButtonPause, ButtonResume, ButtonRestart, ButtonSettings;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

  // The pause button: pauses a level being played.
  void OnButtonPause();
  // Stops the game and opens the panel; false when no level is being played.
  bool Pause();
  void Resume();
  void OnRestart();
  void OnSettings();

  bool IsPaused() const { return m_open; }
  bool AppInBackground() const { return m_appPaused; }

 private:
  // Takes or gives back each hold so that they match the state.
  void UpdateHolds();
  void ClosePanel();

  bool m_open = false;
  bool m_appPaused = false;
  bool m_holdingTime = false;
  bool m_holdingSound = false;
  bool m_buttonShown = false;
  ControlHold m_control;
  int m_backKey = 0;
};

}  // namespace game
