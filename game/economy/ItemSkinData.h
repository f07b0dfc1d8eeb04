#pragma once
// One entry of the skin catalogue and its saved state. An entry keeps nothing in memory beyond
// its ID (its position in its category list) and its shop row: unlocks, equipment and ad views
// are read from and written to the prefs store on every call, under keys built from the
// category name and the ID. Those key texts are part of the saved-data format.
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/TypeInfo.h"

namespace game {

// A piece attached to the commander when the entry is worn.
struct ItemSkinBodyPartData {
  BX_RECORD(ItemSkinBodyPartData)

  enum class Type { Head = 0, None = 1, WeaponRight = 2, WeaponLeft = 3 };

  Type type = Type::None;
  // The piece's template, and its name as the skin content file gives it (resolved when the
  // catalogue is loaded).
  engine::Ref<engine::SceneNode> itemTemplate;
  std::string itemTemplateName;
};

struct ItemSkinData {
  BX_RECORD(ItemSkinData)

  enum class TypeSkin { SKIN = 0, HEAD = 1, COSTUME = 2, WEAPON = 3, NONE = 4 };
  enum class TypeUnlock { Coin = 0, Gem = 1, Reward = 2, Purchase = 3, Spin = 4, Default = 5 };

  // Key prefixes; never respell them.
  static constexpr std::string_view UnlockedPrefix = "Unlocked_Skin_";
  static constexpr std::string_view UsedPrefix = "Used_Skin_";
  static constexpr std::string_view ViewCountPrefix = "ViewCount_Reward_Skin_";
  // Not a store key: the placement name analytics gets when an ad is watched for the entry.
  static constexpr std::string_view SkinPrefix = "Skin_";

  TypeSkin type = TypeSkin::NONE;
  std::string avatar;  // picture of the shop row and the choose-weapon popup
  TypeUnlock typeUnlock = TypeUnlock::Coin;
  float price = 0;  // coins or gems, or rewarded ads to watch
  engine::Color SkinColor;
  int AnimationAttack = 0;  // idle/attack animation set of a weapon
  // The model shown for the entry (for weapons also the weapon soul's template), and its name
  // as the skin content file gives it.
  engine::Ref<engine::SceneNode> AvatarTemplate;
  std::string AvatarTemplateName;
  std::vector<ItemSkinBodyPartData> itemSkinBodyParts;
  // The shop row showing the entry, set when the shop screen builds its rows.
  engine::Ref<engine::Behaviour> itemUI;
  int ID = 0;  // position in the category list, from 0

  int BodyPartCount() const { return static_cast<int>(itemSkinBodyParts.size()); }

  // "SKIN", "HEAD", "COSTUME", "WEAPON", "NONE".
  static std::string_view TypeSkinName(TypeSkin type);

  // A Default entry counts as unlocked without any stored key.
  bool isUnlocked() const;
  bool Used() const { return GetUsed(); }
  bool GetUsed() const;
  // The stored flag alone (ignores Default).
  bool GetUnlocked() const;
  int GetViewReward() const;
  // Adds to the stored view count.
  void SetViewReward(int viewCount) const;
  void SetUnlocked(bool unlocked) const;
  // Only an unlocked entry can be equipped or unequipped; a locked one is left alone.
  void SetUsed(bool isUsed) const;
  // Coin and Gem entries unlock when `price` covers theirs; a Reward entry first counts the
  // whole part of `price` as watched ads and unlocks once the count reaches its price. Other
  // unlock types never unlock here. Charging the balance is the shop's business.
  void OnBuy(float price) const;

  std::string GetNameRewardData() const;
  std::string GetNameUnlockData() const;
  std::string GetNameUsed() const;
  std::string GetNameSkin() const;
};

}  // namespace game
