/*
 * Offers two randomly picked weapons before play and starts the level once the player takes one or
 * declines. Init fills both cards and opens the popup; a weapon button asks for a rewarded ad
 * whose callback leads to TakeWeapon, while the close button and the back key lead to OnClose.
 * Both ways call GameController::OnStart and then Hide. They share m_open, set by Show and cleared
 * by Hide, so a late or repeated call finds it false and starts nothing.
 */
#include "game/ui/PopupChooseWeapon.h"

#include <cctype>
#include <charconv>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/World.h"
#include "engine/ui/AlphaGroup.h"
#include "game/economy/UIShop.h"
#include "game/flow/GameController.h"
#include "game/framework/Vorn.h"
#include "game/framework/VornEventClient.h"
#include "game/services/Analytics.h"
#include "game/services/SoundManager.h"
#include "game/services/VornAdsManager.h"
#include "game/ui/ItemPictures.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/UICommon.h"

namespace game {

BX_REGISTER(PopupChooseWeapon, engine::Behaviour, BX_FIELD(background), BX_FIELD(ImageWeapon1),
            BX_FIELD(ImageWeapon2), BX_FIELD(PictureWeapon1), BX_FIELD(PictureWeapon2),
            BX_FIELD(TextWeapon1), BX_FIELD(TextWeapon2), BX_FIELD(NameWeapon1),
            BX_FIELD(NameWeapon2), BX_FIELD(TweenButtonWeapon1), BX_FIELD(TweenButtonWeapon2),
            BX_FIELD(TweenTable), BX_FIELD(ButtonWeapon1), BX_FIELD(ButtonWeapon2),
            BX_FIELD(ButtonClose), BX_FIELD(timeHide));

void PopupChooseWeapon::Awake() {
  if (engine::Button* b = ButtonWeapon1.Get()) b->AddListener([this] { OnButtonSelect(0); }, this);
  if (engine::Button* b = ButtonWeapon2.Get()) b->AddListener([this] { OnButtonSelect(1); }, this);
  if (engine::Button* b = ButtonClose.Get()) b->AddListener([this] { OnClose(); }, this);
  // Returns true only when the key closed the offer; while the popup is closed it reports the key
  // as not handled.
  HookBackKey(m_backKey, *this, [this] {
    if (!m_open) return false;
    OnClose();
    return true;
  });
}

// Closed until the flow offers something.
void PopupChooseWeapon::Start() {
  // The offer may already have been opened before Start runs; going on would switch off the
  // backdrop of an open popup.
  if (m_open) return;
  if (UITweenFade* t = TweenTable.Get()) t->Init();
  if (engine::SceneNode* bg = background.Get()) bg->SetActive(false);
}

bool PopupChooseWeapon::Init(float stat) {
  UIShop* shop = UIShop::Instance;
  // Two entries are needed because weapons[0] and weapons[1] are read below.
  if (!shop || shop->weaponItemDataList().size() < 2) {
    engine::Log::Info("No weapons to offer: the level starts without its weapon bonus");
    return false;
  }
  // A copy is shuffled, so the shop's own list keeps its order. Taking the first two places
  // afterwards gives a random pair that never uses one list entry twice.
  std::vector<ItemSkinData> weapons = shop->weaponItemDataList();
  Vorn::Vorn::Shuffle(weapons);
  SetWeaponInfo(weapons[0], weapons[1]);
  SetStat(stat);
  Show();
  return true;
}

void PopupChooseWeapon::SetWeaponInfo(const ItemSkinData& first, const ItemSkinData& second) {
  // Kept as copies: TakeWeapon later hands out pointers to these members, so the reward does not
  // depend on the local list in Init, which is gone by then.
  weaponInfo1 = first;
  weaponInfo2 = second;
  if (engine::Text* t = NameWeapon1.Get()) t->SetText(WeaponName(first));
  if (engine::Text* t = NameWeapon2.Get()) t->SetText(WeaponName(second));
  if (ItemPictures* pictures = ItemPictures::Instance) {
    pictures->Show(PictureWeapon1.Get(), first);
    pictures->Show(PictureWeapon2.Get(), second);
  }
}

void PopupChooseWeapon::SetStat(float stat) {
  m_stat = stat;
  const std::string text = BonusText(stat);
  if (engine::Text* t = TextWeapon1.Get()) t->SetText(text);
  if (engine::Text* t = TextWeapon2.Get()) t->SetText(text);
}

// While it fades out the backdrop lets touches through: play has started.
void PopupChooseWeapon::SetBlocking(bool blocking) {
  engine::SceneNode* bg = background.Get();
  if (auto* group = bg ? bg->GetComponent<engine::AlphaGroup>() : nullptr) {
    group->blocksRaycasts = blocking;
    group->interactable = blocking;
  }
}

void PopupChooseWeapon::Show() {
  // Also tells a switch-off still pending from an earlier Hide to leave the backdrop alone.
  m_open = true;
  // Undoes the release of input made by the last Hide.
  SetBlocking(true);
  if (engine::SceneNode* bg = background.Get()) bg->SetActive(true);
  for (UITweenMove* t : {TweenButtonWeapon1.Get(), TweenButtonWeapon2.Get()})
    if (t) {
      t->Init();
      t->Show(true);
    }
  if (UITweenFade* t = TweenTable.Get()) t->Show(true);
  if (UICommon* hud = UICommon::Instance) hud->ShowCoin();
}

void PopupChooseWeapon::Hide() {
  // Cleared before the delayed switch-off is set up: that callback acts only while m_open is
  // false, and without an event client it runs at once, inside this call.
  m_open = false;
  SetBlocking(false);
  if (UITweenMove* t = TweenButtonWeapon1.Get()) t->Hide(true);
  if (UITweenMove* t = TweenButtonWeapon2.Get()) t->Hide(true);
  if (UITweenFade* t = TweenTable.Get()) t->Hide(true);
  engine::Ref<engine::SceneNode> bg = background;
  // The callback runs timeHide seconds later, when the popup or its backdrop may be gone, so it
  // holds Refs and looks both up again. With the popup gone, a backdrop that is still there is
  // switched off all the same.
  engine::Ref<PopupChooseWeapon> self(this);
  auto off = [bg, self] {
    // A popup opened again meanwhile keeps its backdrop.
    PopupChooseWeapon* me = self.Get();
    if (engine::SceneNode* node = bg.Get(); node && !(me && me->m_open)) node->SetActive(false);
  };
  if (Vorn::VornEventClient* events = Vorn::VornEventClient::Instance)
    events->OnWaitForSeconds(timeHide, std::move(off));
  else
    off();
}

void PopupChooseWeapon::ButtonSound() { PlayButtonSound(); }

void PopupChooseWeapon::OnButtonSelect(int index) {
  ButtonSound();
  if (!m_open) return;
  VornAdsManager* ads = VornAdsManager::Instance;
  if (!ads) return;  // no ad can be earned: the offer stays open
  // The callback may come after this popup is gone, so it goes through a Ref rather than `this`.
  // Until it comes nothing changes here: the offer stays open and can still be closed.
  engine::Ref<PopupChooseWeapon> self(this);
  ads->ShowRewardedVideo([self, index] {
    if (PopupChooseWeapon* me = self.Get()) me->TakeWeapon(index);
  });
}

void PopupChooseWeapon::TakeWeapon(int index) {
  if (!m_open) return;  // one offer gives one weapon
  if (GameController* gc = GameController::Instance) {
    // The weapon and its bonus are handed over before OnStart, so they are in place when play
    // begins.
    gc->AddWeapon(index == 0 ? &weaponInfo1 : &weaponInfo2, m_stat);
    gc->OnStart();
  }
  Analytics::Of(GetWorld()).LogEvent("RewardAds_ChooseWeapon");
  Hide();
}

void PopupChooseWeapon::OnClose() {
  ButtonSound();
  // A second press during the fade must not start play again.
  if (!m_open) return;
  if (GameController* gc = GameController::Instance) gc->OnStart();
  Analytics::Of(GetWorld()).LogEvent("Button_Close_ChooseWeapon");
  Hide();
}

std::string PopupChooseWeapon::BonusText(float stat) {
  char buf[32];
  // Without a format argument to_chars writes the shortest text that reads back as the same float.
  // It adds no terminating zero, so the string is built from the range up to `end`.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, stat);
  if (ec != std::errc()) return "+";
  return "+" + std::string(buf, end);
}

std::string PopupChooseWeapon::WeaponName(const ItemSkinData& weapon) {
  std::string_view name = weapon.avatar;
  // "shop/weapon_axe" becomes "weapon_axe" here and "axe" below; a name without a slash or without
  // the prefix passes that step unchanged.
  if (auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  constexpr std::string_view prefix = "weapon_";
  if (name.substr(0, prefix.size()) == prefix) name.remove_prefix(prefix.size());
  std::string out(name);
  // The cast to unsigned char matters: toupper is undefined for negative values other than EOF,
  // which a plain char can hold.
  for (char& c : out)
    c = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace game
