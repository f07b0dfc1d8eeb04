#pragma once
// The question the back key asks during a level: leave it for the start
// screen, or keep playing. The game stands still while it is up (the world's
// time scale is 0, as under a full-screen ad), so nothing of the level can
// end meanwhile; the popup itself fades and pops on unscaled time. Back
// again, or keep playing, puts the game where it was.
#include "engine/input/BackKey.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"

namespace game {

class PopupLeaveLevel : public engine::Behaviour {
  BX_BEHAVIOUR(PopupLeaveLevel)
 public:
  static constexpr engine::InstanceOf<PopupLeaveLevel> Instance{};

  engine::Ref<engine::SceneNode> background;  // the dimmed backdrop, with the table on it
  engine::Ref<engine::AlphaGroup> fade;       // faded in over timeShow
  engine::Ref<engine::SceneNode> table;       // grows from popScale to 1 meanwhile
  engine::Ref<engine::Button> ButtonLeave;
  engine::Ref<engine::Button> ButtonStay;
  float timeShow = 0.2f;
  float popScale = 0.85f;

  void Show();
  // Closes it and lets the game go on.
  void Hide();
  void OnLeave();
  void OnStay();
  bool IsOpen() const { return m_open; }

  void Awake() override;
  void Update() override;
  // Taken away by anything else (the scene torn down): the game gets its time back.
  void OnDisable() override;

 private:
  void SetShown(float t);
  void GiveTimeBack();

  bool m_open = false;
  bool m_holdsTime = false;
  float m_shownFor = 0;
  float m_savedTimeScale = 1;
  engine::BackKeyHook m_backKey;  // keeps playing while it is open
};

}  // namespace game
