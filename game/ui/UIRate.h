#pragma once
// The rating prompt: once in the life of the installation ("ShowPopupRate"),
// after the first win of a level numbered LevelShow or more. One to five
// stars; rating with four or five opens the game's store page, whose address
// is the template with "{0}" replaced by the application id (both from
// content settings, settingsFile).
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/BackKey.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/UITweenMove.h"

namespace game {

class UIRate : public engine::Behaviour {
  BX_BEHAVIOUR(UIRate)
 public:
  static constexpr engine::InstanceOf<UIRate> Instance{};

  // Store key; never respell it.
  static constexpr std::string_view ShowPopupRateKey = "ShowPopupRate";
  // Used when the settings file gives no template.
  static constexpr std::string_view AndroidRatingURI =
      "https://play.google.com/store/apps/details?id={0}";

  engine::Ref<engine::SceneNode> background;
  engine::Ref<UITweenMove> table;
  std::vector<engine::Ref<engine::Image>> starRates;     // from the first star
  std::vector<engine::Ref<engine::Button>> starButtons;  // the same order: 1 to 5 stars
  // A chosen star's colour; white keeps a picture's own colours, flat stars want one.
  engine::Color starOnColor = engine::Color::White();
  engine::Ref<engine::Button> buttonRateUs;
  engine::Ref<engine::Button> buttonLater;
  // The cross at the table's corner: the same answer as later.
  engine::Ref<engine::Button> buttonClose;
  int LevelShow = 5;
  std::string AndroidAppID;
  std::string iOSAppID;  // kept for another platform's store
  std::string ratingUri{AndroidRatingURI};
  // Below the content folder; its "ratingUri" and "appId" override the two above.
  std::string settingsFile = "settings/store.json";

  // After every win, with the level just won: opens the prompt the first time
  // a level of LevelShow or more is won on this installation.
  void Show(int level);
  void SetStar(int _numberRate);
  void OnRateUs();
  void Close();
  void OpenUrl();
  void Hide();

  bool IsOpen() const;
  int NumberRate() const { return numberRate; }
  const std::string& Url() const { return url; }
  // The template with every "{0}" replaced by the id; empty when either is.
  static std::string BuildUrl(std::string_view uriTemplate, std::string_view appId);

  void Awake() override;
  void Start() override;

 private:
  void LoadSettings();
  void ColourStars(int chosen, float otherAlpha);
  static void ButtonClick();

  int numberRate = 0;
  bool isFirstShow = false;
  bool m_open = false;
  std::string url;
  engine::BackKeyHook m_backKey;  // answers later while the prompt is open
};

}  // namespace game
