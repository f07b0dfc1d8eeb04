#pragma once
// One row of the shop: an entry's picture, its frame (lit while equipped) and the one button
// that fits its state: the price in coins or gems, the ad count ("1/3"), the wheel, use or
// remove. Every change goes through the catalogue (UIShop), whose buy, equip and remove each
// land in one store transaction; the row only redraws from the store.
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/economy/UIShop.h"

namespace game {

class UIShopScreen;

class SkinItemUI : public engine::Behaviour {
  BX_BEHAVIOUR(SkinItemUI)
 public:
  engine::Ref<engine::Image> Avatar;  // the box behind the picture
  // The entry filmed from its own templates (ItemPictures); the box shows alone without it.
  engine::Ref<engine::RawImage> Picture;
  engine::Ref<engine::Text> AvatarName;  // the entry's name under its picture
  engine::Ref<engine::Image> Frame;
  engine::Color ImageSelectOn{1, 0.85f, 0.3f, 1};
  engine::Color ImageSelectOff{1, 1, 1, 1};
  engine::Ref<engine::Button> ButtonCoin, ButtonGem, ButtonReward, ButtonSpin, ButtonUse,
      ButtonRemove;
  engine::Ref<engine::Text> CoinText, GemText, RewardText;
  // The box's colour; without a picture a skin's box shows the skin's own colour.
  engine::Color avatarColor{0.85f, 0.89f, 0.96f, 1};

  void Init(UIShopScreen* screen, UIShop* shop, UIShop::ItemList* itemSkinDatas,
            ItemSkinData* itemSkinData);
  void SetItemSkinData(ItemSkinData* itemSkinData);
  void SetParent(engine::SceneNode* parent);
  void ReloadData();

  void OnBuy();
  void OnUse();
  void OnRemove();

  ItemSkinData* itemSkinData() const { return Entry(); }
  bool isUsed() const { return Entry() && Entry()->GetUsed(); }
  bool isUnlocked() const { return Entry() && Entry()->isUnlocked(); }
  // The button shown now (nullptr when none): what a player would press.
  engine::Button* ShownButton() const;

  void Awake() override;

 private:
  void OnRewardWatched();
  void Changed();

  // The entry and its list live in the shop's lists: read only while the shop does.
  ItemSkinData* Entry() const { return m_shop ? m_entry : nullptr; }

  engine::Ref<UIShopScreen> m_screen;
  engine::Ref<UIShop> m_shop;
  UIShop::ItemList* m_list = nullptr;
  ItemSkinData* m_entry = nullptr;
};

// "shop/head_cap" -> "CAP": the label of an entry's picture.
std::string AvatarLabel(std::string_view avatar);

}  // namespace game
