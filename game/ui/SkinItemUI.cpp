/*
 * Draws one shop entry and turns its button presses into calls on the shop. Init ties the row to a
 * screen, shop, list and entry, and ReloadData redraws it from the entry's stored state. A press
 * runs OnBuy, OnUse or OnRemove, which change the shop first and then call Changed, so the redraw
 * reads the new state. Rewarded entries take a longer way: the press asks for an ad, and
 * OnRewardWatched carries on when it has paid out.
 */
#include "game/ui/SkinItemUI.h"

#include <cctype>
#include <cmath>
#include <string>

#include "engine/scene/SceneNode.h"
#include "engine/scene/TypeInfo.h"
#include "game/economy/DataManager.h"
#include "game/ui/ItemPictures.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/UICommon.h"
#include "game/ui/UILuckyWheel.h"
#include "game/ui/UIShopScreen.h"

namespace game {

BX_REGISTER(SkinItemUI, engine::Behaviour, BX_FIELD(Avatar), BX_FIELD(Picture),
            BX_FIELD(AvatarName), BX_FIELD(Frame), BX_FIELD(ImageSelectOn),
            BX_FIELD(ImageSelectOff), BX_FIELD(ButtonCoin), BX_FIELD(ButtonGem),
            BX_FIELD(ButtonReward), BX_FIELD(ButtonSpin), BX_FIELD(ButtonUse),
            BX_FIELD(ButtonRemove), BX_FIELD(CoinText), BX_FIELD(GemText), BX_FIELD(RewardText),
            BX_FIELD(avatarColor));

namespace {

void ShowButton(const engine::Ref<engine::Button>& b, bool on) {
  if (engine::Button* button = b.Get()) button->Node()->SetActive(on);
}

void SetLabel(const engine::Ref<engine::Text>& t, const std::string& text) {
  if (engine::Text* label = t.Get()) label->SetText(text);
}

// Drops the fraction without rounding: a price of 99.9 reads "99".
std::string Whole(float v) { return std::to_string(static_cast<long long>(std::trunc(v))); }

}  // namespace

// Cuts the path up to the last slash, then the prefix up to the first underscore; later
// underscores become spaces. "shop/skin_red_hat" gives "RED HAT", and a name without an underscore
// is kept whole.
std::string AvatarLabel(std::string_view avatar) {
  std::size_t slash = avatar.rfind('/');
  if (slash != std::string_view::npos) avatar.remove_prefix(slash + 1);
  std::size_t under = avatar.find('_');
  if (under != std::string_view::npos) avatar.remove_prefix(under + 1);
  std::string label;
  for (char c : avatar)
    label += c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return label;
}

void SkinItemUI::Awake() {
  // The row is a pooled copy of a template: its clicks are bound once per copy.
  BindClick(ButtonCoin, this, [this] { OnBuy(); });
  BindClick(ButtonGem, this, [this] { OnBuy(); });
  BindClick(ButtonReward, this, [this] { OnBuy(); });
  BindClick(ButtonUse, this, [this] { OnUse(); });
  BindClick(ButtonRemove, this, [this] { OnRemove(); });
  // Spin entries are won on the wheel.
  BindClick(ButtonSpin, this, [] {
    if (UILuckyWheel* wheel = UILuckyWheel::Instace) wheel->Show();
  });
}

void SkinItemUI::Init(UIShopScreen* screen, UIShop* shop, UIShop::ItemList* itemSkinDatas,
                      ItemSkinData* itemSkinData) {
  m_screen = screen;
  m_shop = shop;
  m_list = itemSkinDatas;
  m_entry = itemSkinData;
  // The entry points back at the row that shows it, so the link is set again whenever the row
  // takes another entry.
  if (m_entry) m_entry->itemUI = this;
  ReloadData();
}

// Swaps the entry alone; screen, shop and list stay as Init set them. Before Init there is no
// shop, so Entry() gives null and the row shows no button.
void SkinItemUI::SetItemSkinData(ItemSkinData* itemSkinData) {
  m_entry = itemSkinData;
  if (m_entry) m_entry->itemUI = this;
  ReloadData();
}

void SkinItemUI::SetParent(engine::SceneNode* parent) {
  Node()->SetParent(parent, false);
  Node()->SetLocalScale({1, 1, 1});
}

void SkinItemUI::ReloadData() {
  // All six go off first, and the code below turns on at most one. ShownButton relies on this when
  // it returns the first active button it meets.
  for (auto* b : {&ButtonCoin, &ButtonGem, &ButtonReward, &ButtonSpin, &ButtonUse, &ButtonRemove})
    ShowButton(*b, false);
  ItemSkinData* entry = Entry();
  // Without an entry the buttons are gone, but the picture, name and frame keep what they last
  // showed.
  if (!entry) return;
  const ItemSkinData& e = *entry;
  ItemPictures* pictures = ItemPictures::Instance;
  if (engine::RawImage* picture = Picture.Get(); picture && pictures) pictures->Show(picture, e);
  // The skin's own colour stands in for a missing picture: it needs both the SKIN type and either
  // no Picture or no ItemPictures. Otherwise the tint is reset, as the row may have shown a
  // coloured skin before.
  if (engine::Image* avatar = Avatar.Get())
    avatar->color = e.type == ItemSkinData::TypeSkin::SKIN && !(Picture && pictures) ? e.SkinColor
                                                                                     : avatarColor;
  SetLabel(AvatarName, AvatarLabel(e.avatar));
  bool used = e.GetUsed();
  if (engine::Image* frame = Frame.Get()) frame->color = used ? ImageSelectOn : ImageSelectOff;
  // An unlocked entry leaves here, so how it was unlocked no longer matters and no price is shown.
  if (e.isUnlocked()) {
    ShowButton(used ? ButtonRemove : ButtonUse, true);
    return;
  }
  using TypeUnlock = ItemSkinData::TypeUnlock;
  switch (e.typeUnlock) {
    case TypeUnlock::Coin:
      ShowButton(ButtonCoin, true);
      SetLabel(CoinText, Whole(e.price));
      break;
    case TypeUnlock::Gem:
      ShowButton(ButtonGem, true);
      SetLabel(GemText, Whole(e.price));
      break;
    case TypeUnlock::Reward:
      ShowButton(ButtonReward, true);
      // For these entries the price is a number of ad views, not an amount of money.
      SetLabel(RewardText, std::to_string(e.GetViewReward()) + "/" + Whole(e.price));
      break;
    case TypeUnlock::Spin:
      ShowButton(ButtonSpin, true);
      break;
    // While locked, these entries have no button in the row.
    case TypeUnlock::Purchase:
    case TypeUnlock::Default:
      break;
  }
}

engine::Button* SkinItemUI::ShownButton() const {
  // ActiveSelf looks at the button's own switch, so the answer holds even while a parent of the
  // row is hidden.
  for (auto* b : {&ButtonCoin, &ButtonGem, &ButtonReward, &ButtonSpin, &ButtonUse, &ButtonRemove})
    if (engine::Button* button = b->Get(); button && button->Node()->ActiveSelf()) return button;
  return nullptr;
}

// Serves the coin, gem and ad buttons alike; the entry's unlock type, not the button pressed,
// decides what happens. A non-null entry also means m_shop is set, since Entry() checks it.
void SkinItemUI::OnBuy() {
  ItemSkinData* entry = Entry();
  if (!entry) return;
  using TypeUnlock = ItemSkinData::TypeUnlock;
  switch (entry->typeUnlock) {
    case TypeUnlock::Coin:
    case TypeUnlock::Gem: {
      bool coins = entry->typeUnlock == TypeUnlock::Coin;
      // Charge, unlock and equip land in one store transaction, or nothing changes.
      if (!m_shop->Buy(*entry)) return;
      // Only the balance that was spent is counted to its new figure.
      if (UICommon* hud = UICommon::Instance) coins ? hud->ReloadCoin() : hud->ReloadGem();
      Changed();
      break;
    }
    case TypeUnlock::Reward: {
      // The ad ends long after this call returns, and the row may be destroyed meanwhile, so the
      // callback holds a Ref and does nothing if the row is gone.
      engine::Ref<SkinItemUI> self(this);
      ShowRewardedAd([self] {
        if (SkinItemUI* row = self.Get()) row->OnRewardWatched();
      });
      break;
    }
    default:
      break;
  }
}

void SkinItemUI::OnRewardWatched() {
  ItemSkinData* entry = Entry();
  if (!entry) return;
  // A view that does not yet unlock the entry leaves the current choice equipped.
  m_shop->AddRewardView(*entry);
  ReportRewardedAd(entry->GetNameSkin());
  Changed();
}

void SkinItemUI::OnUse() {
  ItemSkinData* entry = Entry();
  // The state is checked again at the press, so a button that no longer fits the entry does
  // nothing.
  if (!entry || !entry->isUnlocked() || entry->GetUsed()) return;
  m_shop->Equip(*entry);
  Changed();
}

void SkinItemUI::OnRemove() {
  ItemSkinData* entry = Entry();
  if (!entry || !entry->isUnlocked() || !entry->GetUsed()) return;
  m_shop->Remove(*entry);
  Changed();
}

// The screen is handed the whole list to reload, not just this row. A row without a screen or shop
// redraws itself alone.
void SkinItemUI::Changed() {
  if (UIShopScreen* screen = m_screen.Get(); screen && m_shop)
    screen->ReloadRows(m_list);
  else
    ReloadData();
}

}  // namespace game
