#pragma once
// The shop screen over the catalogue (UIShop): one SkinItemUI row per entry in four tabs
// (heads, skins, costumes, weapons), the avatar wearing what is equipped, free coins for a
// rewarded ad, and the start screen's buy marker. The behaviour sits on the screen's canvas
// node, which stays active; `background` is the part that shows and hides.
#include <string>
#include <vector>

#include "engine/base/Callback.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/UIShop.h"
#include "game/ui/UITweenMove.h"

namespace game {

class SkinItemUI;

class UIShopScreen : public engine::Behaviour {
  BX_BEHAVIOUR(UIShopScreen)
 public:
  using TypeSkin = ItemSkinData::TypeSkin;
  static constexpr engine::InstanceOf<UIShopScreen> Instance{};

  // Width of one column of rows; the rows stand two to a column.
  static constexpr float kColumnWidth = 250;

  engine::Ref<engine::SceneNode> background;
  engine::Ref<engine::RectTransform> headContent, skinContent, costumeContent, weaponContent;
  engine::Ref<engine::Image> ButtonHeadTitleImage, ButtonSkinTitleImage, ButtonCostumeTitleImage,
      ButtonWeaponTitleImage;
  engine::Ref<engine::Text> HeadTitle, SkinTitle, CostumeTitle, WeaponTitle;
  // The tab's look when chosen / not chosen.
  engine::Color imageButtonTitleOn{1, 0.62f, 0.1f, 1}, imageButtonTitleOff{0.85f, 0.87f, 0.92f, 1};
  engine::Color colorButtonTitleOn{1, 1, 1, 1}, colorButtonTitleOff{0.3f, 0.33f, 0.4f, 1};
  engine::Ref<UITweenMove> TweenTable, TweenButtonBack, TweenButtonRewardCoin;
  // The buy marker (the start screen's, set by it in code; may be none).
  engine::Ref<engine::SceneNode> Notice;
  float CoinReward = 300;
  // Vertical distance between the two rows of a column.
  float rowPitch = 320;
  // The row template when the template catalogue has none.
  engine::Ref<engine::SceneNode> rowTemplate;
  // Shows the avatar camera's picture; the camera is found by path when content leaves it unset
  // (it lives in the battlefield's scene file).
  engine::Ref<engine::RawImage> avatarView;
  std::string avatarCameraPath = "Avatar/AvatarCamera";
  engine::Ref<engine::Button> backButton, rewardCoinButton;
  engine::Ref<engine::Button> headTabButton, skinTabButton, costumeTabButton, weaponTabButton;

  // Opens the screen on its first frame (for a look at it without the start screen).
  bool showOnStart = false;

  // Set by the start screen: shows it again when the player leaves the shop.
  engine::Callback<> onBack;

  void Show();
  // Slides the screen out; the backdrop goes 0.5 s later.
  void Hide();
  void OnBack();
  void OnSwitchTypeSkin(TypeSkin typeSkin);
  void OnButtonRewardCoin();
  // Shows Notice when something is affordable (see CanBuySomething).
  void UpdateNotice();
  // A head, skin or weapon that is locked and priced within the coin or gem balance.
  // Costumes are not looked at.
  static bool CanBuySomething(UIShop& shop);
  bool CanBuySomething() const;

  // Redraws the rows of one category (all when nullptr): an equip changes its neighbours.
  void ReloadRows(const UIShop::ItemList* list = nullptr);
  const std::vector<engine::Ref<SkinItemUI>>& Rows(TypeSkin typeSkin) const;
  TypeSkin OpenTab() const { return m_tab; }
  bool IsShown() const { return m_shown; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Build();
  void BuildList(UIShop& shop, UIShop::ItemList& list, engine::RectTransform* content,
                 std::vector<engine::Ref<SkinItemUI>>& rows);
  engine::SceneNode* RowTemplate() const;
  void FindAvatarCamera();
  engine::Routine IEHideBackground();

  std::vector<engine::Ref<SkinItemUI>> m_rows[4];
  std::vector<engine::Ref<SkinItemUI>> m_none;
  TypeSkin m_tab = TypeSkin::HEAD;
  bool m_shown = false;
  bool m_built = false;
  int m_backKey = 0;
  engine::RoutineHandle m_hideBackground;
};

}  // namespace game
