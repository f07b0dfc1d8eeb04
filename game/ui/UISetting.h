#pragma once
// The settings panel opened from the start screen: three switches (sound
// effects, music, vibration) that flip and store the sound manager's switches
// at once. Each switch's "on" node is active exactly while that switch is on.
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
  // What the user presses.
  engine::Ref<engine::Button> SwitchSound;
  engine::Ref<engine::Button> SwitchMusic;
  engine::Ref<engine::Button> SwitchVibration;
  engine::Ref<engine::Button> ButtonClose;

  // The start screen's settings button: reports it, clicks, opens the panel.
  void OnOpen();
  void Show();
  void OnClose();
  void Hide();
  void OnSound();
  void OnMusic();
  void OnVibration();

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
