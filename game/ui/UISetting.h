#pragma once
// The settings panel opened from the start screen (and from the pause panel): three switches
// (sound effects, music, vibration) that flip and store the sound manager's switches at once,
// and a fourth for the colour-blind-safe label palette (LabelLook). Each switch's "on" node is
// active exactly while that switch is on. The table slides on real time, so it opens over a
// paused game too.
#include "engine/input/BackKey.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "game/ui/UITweenMove.h"

namespace game {

class UISetting : public engine::Behaviour {
  BX_BEHAVIOUR(UISetting)
 public:
  static constexpr engine::InstanceOf<UISetting> Instance{};

  engine::Ref<engine::SceneNode> settingPanel;
  engine::Ref<UITweenMove> TweenTable;
  // The "on" look of each switch.
  engine::Ref<engine::SceneNode> ButtonSound;
  engine::Ref<engine::SceneNode> ButtonMusic;
  engine::Ref<engine::SceneNode> ButtonVibration;
  engine::Ref<engine::SceneNode> ButtonSafeColours;
  // What the user presses.
  engine::Ref<engine::Button> SwitchSound;
  engine::Ref<engine::Button> SwitchMusic;
  engine::Ref<engine::Button> SwitchVibration;
  engine::Ref<engine::Button> SwitchSafeColours;
  engine::Ref<engine::Button> ButtonClose;

  // The start screen's settings button: reports it, clicks, opens the panel.
  void OnOpen();
  void Show();
  void OnClose();
  void Hide();
  void OnSound();
  void OnMusic();
  void OnVibration();
  void OnSafeColours();

  bool IsOpen() const;
  // Sets each "on" node from the sound manager's switches.
  void ShowSwitches();

  void Awake() override;
  void Start() override;

 private:
  static void ButtonClick();

  bool m_open = false;
  engine::BackKeyHook m_backKey;  // closes the panel while it is open
};

}  // namespace game
