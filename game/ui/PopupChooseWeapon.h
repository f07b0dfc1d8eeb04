#pragma once
// The offer before play on a level with a weapon bonus: two different weapons
// of the shop's list, each worth the same bonus for a rewarded ad. Taking one
// (the ad earned) equips it for this level and starts play; closing starts
// play without it. Either way play starts from here, never from the flow.
#include <string>

#include "engine/input/BackKey.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/economy/ItemSkinData.h"
#include "game/ui/UITweenFade.h"
#include "game/ui/UITweenMove.h"

namespace game {

class PopupChooseWeapon : public engine::Behaviour {
  BX_BEHAVIOUR(PopupChooseWeapon)
 public:
  static constexpr engine::InstanceOf<PopupChooseWeapon> Instance{};

  engine::Ref<engine::SceneNode> background;
  // The weapons' medallions, and on each the weapon's own picture (ItemPictures).
  engine::Ref<engine::Image> ImageWeapon1;
  engine::Ref<engine::Image> ImageWeapon2;
  engine::Ref<engine::RawImage> PictureWeapon1;
  engine::Ref<engine::RawImage> PictureWeapon2;
  engine::Ref<engine::Text> TextWeapon1;  // the bonus
  engine::Ref<engine::Text> TextWeapon2;
  engine::Ref<engine::Text> NameWeapon1;  // the weapon's name, from its picture's
  engine::Ref<engine::Text> NameWeapon2;
  engine::Ref<UITweenMove> TweenButtonWeapon1;
  engine::Ref<UITweenMove> TweenButtonWeapon2;
  engine::Ref<UITweenFade> TweenTable;
  engine::Ref<engine::Button> ButtonWeapon1;
  engine::Ref<engine::Button> ButtonWeapon2;
  engine::Ref<engine::Button> ButtonClose;
  float timeHide = 0.6f;  // from the hide to the backdrop switched off

  // Opens the offer for the bonus. False, with nothing shown, when the shop
  // has fewer than two weapons: the caller starts play without the popup.
  bool Init(float stat);
  void SetWeaponInfo(const ItemSkinData& weaponInfo1, const ItemSkinData& weaponInfo2);
  void SetStat(float stat);
  void Show();
  void Hide();

  // A weapon button: asks for a rewarded ad; the weapon is taken once earned.
  void OnButtonSelect(int index);
  // What an earned ad does: index 0 takes the first weapon, any other the second.
  void TakeWeapon(int index);
  void OnClose();

  bool IsOpen() const { return m_open; }
  float Stat() const { return m_stat; }
  const ItemSkinData& WeaponInfo(int index) const { return index == 0 ? weaponInfo1 : weaponInfo2; }

  // "+15", "+2.5": the bonus in its shortest decimal form.
  static std::string BonusText(float stat);
  // "shop/weapon_axe" -> "AXE", "shop/weapon_sword_shield" -> "SWORD SHIELD".
  static std::string WeaponName(const ItemSkinData& weapon);

  void Awake() override;
  void Start() override;

 private:
  void ButtonSound();
  void SetBlocking(bool blocking);

  ItemSkinData weaponInfo1;
  ItemSkinData weaponInfo2;
  float m_stat = 0;
  bool m_open = false;
  engine::BackKeyHook m_backKey;  // closes the offer (play without the bonus) while it is open
};

}  // namespace game
