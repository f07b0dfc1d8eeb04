#pragma once
// The start screen: a background, the live avatar view, the HUD and four
// buttons (settings, lucky wheel, start, skins). Its start button builds the
// current level and runs it half a second later.
#include "engine/scene/Instance.h"
#include "engine/scene/TypeInfo.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/VornBehaviour.h"
#include "game/ui/UITweenMove.h"

namespace game {

class UIStart : public Vorn::VornBehaviour {
  BX_BEHAVIOUR(UIStart)
 public:
  static constexpr engine::InstanceOf<UIStart> Instance{};

  engine::Ref<engine::Image> background;
  engine::Ref<UITweenMove> TweenButtonSetting;
  engine::Ref<UITweenMove> TweenButtonLuckySpin;
  engine::Ref<UITweenMove> TweenButtonStart;
  engine::Ref<UITweenMove> TweenButtonSkin;
  engine::Ref<UITweenMove> TweenButtonLevels;
  engine::Ref<engine::RectTransform> CameraViewRect;
  float runDelay = 0.5f;  // between building the level and running it

  void Awake() override;
  void Start() override;

  void Show();
  void OnButtonStart();
  void OnStartGame();
  // Starts level `level` again as a replay (the level list), the current level unchanged.
  void OnReplayLevel(int level);
  // The level list's button.
  void OnButtonLevels();
  void OnButtonSkin();
  void OnButtonSetting();
  void OnButtonLuckySpin();
  void ShowBackground(bool animation = true);
  void HideBackground(bool animation = true);
  void HideButton();
  // Hides the buttons, the background and the avatar view at once (a bot
  // drives the game).
  void HideRight();

  engine::RawImage* CameraView() const { return m_cameraViewImage.Get(); }

 private:
  void ShowButtons();
  void StartLevel(int replay);

  engine::Ref<engine::RawImage> m_cameraViewImage;
};

}  // namespace game
