/*
 * Builds the shop's rows from the catalogue once, then shows, hides and redraws them. Start tries
 * the build and leaves the screen hidden; Show tries again if the shop was not there yet, slides
 * the groups in and takes the back key. The four categories share one slot order, given by Slot,
 * across m_rows and the local arrays. Changes to items reach the screen through ReloadRows, which
 * also refreshes the buy marker. Hide leaves the backdrop to a routine that a new Show must stop.
 */
#include "game/ui/UIShopScreen.h"

#include <cmath>

#include "engine/input/BackKey.h"
#include "engine/render/Camera.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/World.h"
#include "game/battle/templates/TemplateManager.h"
#include "game/economy/DataManager.h"
#include "game/framework/VornObjectPool.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/SkinItemUI.h"
#include "game/ui/UICommon.h"

namespace game {

BX_REGISTER(UIShopScreen, engine::Behaviour, BX_FIELD(background), BX_FIELD(headContent),
            BX_FIELD(skinContent), BX_FIELD(costumeContent), BX_FIELD(weaponContent),
            BX_FIELD(ButtonHeadTitleImage), BX_FIELD(ButtonSkinTitleImage),
            BX_FIELD(ButtonCostumeTitleImage), BX_FIELD(ButtonWeaponTitleImage),
            BX_FIELD(HeadTitle), BX_FIELD(SkinTitle), BX_FIELD(CostumeTitle), BX_FIELD(WeaponTitle),
            BX_FIELD(imageButtonTitleOn), BX_FIELD(imageButtonTitleOff),
            BX_FIELD(colorButtonTitleOn), BX_FIELD(colorButtonTitleOff), BX_FIELD(TweenTable),
            BX_FIELD(TweenButtonBack), BX_FIELD(TweenButtonRewardCoin), BX_FIELD(Notice),
            BX_FIELD(CoinReward), BX_FIELD(rowPitch), BX_FIELD(rowTemplate), BX_FIELD(avatarView),
            BX_FIELD(avatarCameraPath), BX_FIELD(backButton), BX_FIELD(rewardCoinButton),
            BX_FIELD(headTabButton), BX_FIELD(skinTabButton), BX_FIELD(costumeTabButton),
            BX_FIELD(weaponTabButton), BX_FIELD(showOnStart));

namespace {

// Maps a category to its place in m_rows and in the arrays of ReloadRows and OnSwitchTypeSkin; all
// must keep this order. NONE gives -1, which callers must not use as an index.
int Slot(ItemSkinData::TypeSkin t) {
  switch (t) {
    case ItemSkinData::TypeSkin::HEAD:
      return 0;
    case ItemSkinData::TypeSkin::SKIN:
      return 1;
    case ItemSkinData::TypeSkin::COSTUME:
      return 2;
    case ItemSkinData::TypeSkin::WEAPON:
      return 3;
    case ItemSkinData::TypeSkin::NONE:
      break;
  }
  return -1;
}

// Stops at the first locked entry that one balance covers. The price may equal the balance: 300
// coins are enough for a coin item at 300. Coins and gems are never added together, and entries
// with another kind of unlock do not count.
bool Affordable(const UIShop::ItemList& list) {
  // Balances read once per list.
  float coins = DataManager::GetCoin(), gems = DataManager::GetGem();
  for (const ItemSkinData& e : list) {
    if (e.isUnlocked()) continue;
    if (e.typeUnlock == ItemSkinData::TypeUnlock::Coin && e.price <= coins) return true;
    if (e.typeUnlock == ItemSkinData::TypeUnlock::Gem && e.price <= gems) return true;
  }
  return false;
}

}  // namespace

void UIShopScreen::Awake() {
  BindClick(backButton, this, [this] { OnBack(); });
  BindClick(rewardCoinButton, this, [this] { OnButtonRewardCoin(); });
  BindClick(headTabButton, this, [this] { OnSwitchTypeSkin(TypeSkin::HEAD); });
  BindClick(skinTabButton, this, [this] { OnSwitchTypeSkin(TypeSkin::SKIN); });
  BindClick(costumeTabButton, this, [this] { OnSwitchTypeSkin(TypeSkin::COSTUME); });
  BindClick(weaponTabButton, this, [this] { OnSwitchTypeSkin(TypeSkin::WEAPON); });
}

// Order matters: showOnStart is looked at last, because the hiding steps before it would undo an
// earlier Show.
void UIShopScreen::Start() {
  Build();
  OnSwitchTypeSkin(TypeSkin::HEAD);
  FindAvatarCamera();
  // The screen starts hidden, its sliding groups at their hidden places.
  for (auto* t : {&TweenTable, &TweenButtonBack, &TweenButtonRewardCoin})
    if (UITweenMove* tween = t->Get()) tween->Hide(false);
  if (engine::SceneNode* bg = background.Get()) bg->SetActive(false);
  UpdateNotice();
  if (showOnStart) Show();
}

// The registered callback captures this, so it must not outlive the object. An m_backKey of 0
// means nothing is registered.
void UIShopScreen::OnDestroy() {
  if (m_backKey) engine::BackKey().Remove(m_backKey);
  m_backKey = 0;
}

// The catalogue's template is taken only if it carries a SkinItemUI; otherwise the one set in
// content is used, which may be null.
engine::SceneNode* UIShopScreen::RowTemplate() const {
  if (TemplateManager* templates = TemplateManager::Instance)
    if (engine::SceneNode* t = templates->SkinItemUI.Get(); t && t->GetComponent<SkinItemUI>())
      return t;
  return rowTemplate.Get();
}

void UIShopScreen::Build() {
  if (m_built) return;
  UIShop* shop = UIShop::Instance;
  // m_built stays false here, so the next Show tries again.
  if (!shop) return;
  m_built = true;
  BuildList(*shop, shop->headItemDatas, headContent.Get(), m_rows[0]);
  BuildList(*shop, shop->skinItemDatas, skinContent.Get(), m_rows[1]);
  BuildList(*shop, shop->costumeItemDatas, costumeContent.Get(), m_rows[2]);
  BuildList(*shop, shop->weaponItemDatas, weaponContent.Get(), m_rows[3]);
  // After the lists, because BuildList may have equipped a default item that the avatar should
  // wear.
  if (UICommon* hud = UICommon::Instance) hud->ReLoadPlayerSkinUI();
}

// Makes one row per entry, filling each column from top to bottom before the next. The content's
// width follows from the entry count: 7 entries need ceil(3.5) = 4 columns, so 4 * 250 = 1000.
// Without a content node or a template nothing is built for this category, and no default is
// equipped either.
void UIShopScreen::BuildList(UIShop& shop, UIShop::ItemList& list, engine::RectTransform* content,
                             std::vector<engine::Ref<SkinItemUI>>& rows) {
  engine::SceneNode* templ = RowTemplate();
  if (!content || !templ) return;
  ItemSkinData* byDefault = nullptr;
  bool anyUsed = false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    ItemSkinData& entry = list[i];
    // The ID is the entry's index, so it depends on the order of the catalogue.
    entry.ID = static_cast<int>(i);
    engine::SceneNode* copy = Vorn::VornObjectPoolFunc::Sqawn(templ, content->Node());
    // The pool is asked first; a fresh copy is made only when it returns none.
    if (!copy) copy = GetWorld().Instantiate(*templ, content->Node());
    SkinItemUI* row = copy ? copy->GetComponent<SkinItemUI>() : nullptr;
    if (!row) continue;
    row->SetParent(content->Node());
    if (auto* rect = copy->GetComponent<engine::RectTransform>()) {
      int column = static_cast<int>(i / 2), line = static_cast<int>(i % 2);
      rect->anchorMin = rect->anchorMax = {0, 1};
      rect->anchoredPosition = {kColumnWidth * (static_cast<float>(column) + 0.5f),
                                -rowPitch * (static_cast<float>(line) + 0.5f)};
    }
    // The row receives the address of the entry inside the list, not a copy.
    row->Init(this, &shop, &list, &entry);
    rows.push_back(row);
    if (!byDefault && entry.typeUnlock == ItemSkinData::TypeUnlock::Default) byDefault = &entry;
    if (entry.GetUsed()) anyUsed = true;
  }
  // If no entry is in use, the first default one with a row is equipped; an existing choice is
  // left alone.
  if (!anyUsed && byDefault) shop.Equip(*byDefault);
  // Its own width (content anchors it at one point), its height kept.
  content->sizeDelta.x = kColumnWidth * std::ceil(static_cast<float>(list.size()) / 2.0f);
  // Rows were initialised before the Equip above, so they are redrawn to match it.
  ReloadRows(&list);
}

// Called from Start and again from Show, since the camera's scene may not be there the first time.
// A camera already set is kept.
void UIShopScreen::FindAvatarCamera() {
  engine::RawImage* view = avatarView.Get();
  if (!view || view->camera || avatarCameraPath.empty()) return;
  if (engine::SceneNode* n = GetWorld().Find(avatarCameraPath))
    view->camera = n->GetComponent<engine::Camera>();
}

// NONE gives the empty m_none, so the returned reference stays valid after the call.
const std::vector<engine::Ref<SkinItemUI>>& UIShopScreen::Rows(TypeSkin typeSkin) const {
  int slot = Slot(typeSkin);
  return slot < 0 ? m_none : m_rows[slot];
}

void UIShopScreen::ReloadRows(const UIShop::ItemList* list) {
  UIShop* shop = UIShop::Instance;
  for (int slot = 0; slot < 4; ++slot) {
    // Lists are told apart by address, so the caller must pass the shop's own list, not a copy.
    // With a null list, or with no shop, each slot is redrawn.
    if (list && shop) {
      const UIShop::ItemList* mine[] = {&shop->headItemDatas, &shop->skinItemDatas,
                                        &shop->costumeItemDatas, &shop->weaponItemDatas};
      if (mine[slot] != list) continue;
    }
    for (const engine::Ref<SkinItemUI>& row : m_rows[slot])
      if (SkinItemUI* r = row.Get()) r->ReloadData();
  }
  UpdateNotice();
}

void UIShopScreen::Show() {
  Build();
  FindAvatarCamera();
  // Reopening within the half second after Hide would otherwise let the old routine switch the new
  // backdrop off.
  StopRoutine(m_hideBackground);
  m_shown = true;
  if (UICommon* hud = UICommon::Instance) hud->HideLevelRow();  // the title stands there
  if (engine::SceneNode* bg = background.Get()) bg->SetActive(true);
  for (auto* t : {&TweenTable, &TweenButtonBack, &TweenButtonRewardCoin})
    if (UITweenMove* tween = t->Get()) tween->Show();
  // Returns to the tab that was open last.
  OnSwitchTypeSkin(m_tab);
  ReloadRows();
  // A second Show without a Hide between them must not register the key twice.
  if (!m_backKey)
    m_backKey = engine::BackKey().Add([this] {
      if (!m_shown) return false;
      PlayButtonSound();
      OnBack();
      return true;
    });
}

void UIShopScreen::Hide() {
  m_shown = false;
  if (m_backKey) engine::BackKey().Remove(m_backKey);
  m_backKey = 0;
  for (auto* t : {&TweenTable, &TweenButtonBack, &TweenButtonRewardCoin})
    if (UITweenMove* tween = t->Get()) tween->Hide();
  // Stops an earlier timer so that a repeated Hide leaves just one running.
  StopRoutine(m_hideBackground);
  m_hideBackground = StartRoutine(IEHideBackground());
}

engine::Routine UIShopScreen::IEHideBackground() {
  co_await engine::WaitForSeconds(0.5f);
  if (engine::SceneNode* bg = background.Get()) bg->SetActive(false);
}

void UIShopScreen::OnBack() {
  Hide();
  if (onBack) onBack();
}

// Exactly one tab is lit and its content active; NONE matches no slot and turns all four off.
// Parts that content left unset are skipped.
void UIShopScreen::OnSwitchTypeSkin(TypeSkin typeSkin) {
  engine::RectTransform* contents[] = {headContent.Get(), skinContent.Get(), costumeContent.Get(),
                                       weaponContent.Get()};
  engine::Image* images[] = {ButtonHeadTitleImage.Get(), ButtonSkinTitleImage.Get(),
                             ButtonCostumeTitleImage.Get(), ButtonWeaponTitleImage.Get()};
  engine::Text* titles[] = {HeadTitle.Get(), SkinTitle.Get(), CostumeTitle.Get(),
                            WeaponTitle.Get()};
  int chosen = Slot(typeSkin);
  for (int i = 0; i < 4; ++i) {
    bool on = i == chosen;
    if (contents[i]) contents[i]->Node()->SetActive(on);
    if (images[i]) images[i]->color = on ? imageButtonTitleOn : imageButtonTitleOff;
    if (titles[i]) titles[i]->color = on ? colorButtonTitleOn : colorButtonTitleOff;
  }
  m_tab = typeSkin;
}

// The coins are added in the ad's callback, not on the press. It holds a Ref because the screen
// may be gone by then, in which case nothing is added.
void UIShopScreen::OnButtonRewardCoin() {
  engine::Ref<UIShopScreen> self(this);
  ShowRewardedAd([self] {
    UIShopScreen* me = self.Get();
    if (!me) return;
    DataManager::AddCoin(me->CoinReward);
    if (UICommon* hud = UICommon::Instance) hud->ReloadCoin();
    ReportRewardedAd("Coin300");
    me->UpdateNotice();
  });
}

bool UIShopScreen::CanBuySomething(UIShop& shop) {
  return Affordable(shop.headItemDatas) || Affordable(shop.skinItemDatas) ||
         Affordable(shop.weaponItemDatas);
}

// Without a shop the answer is false, so UpdateNotice hides the marker.
bool UIShopScreen::CanBuySomething() const {
  UIShop* shop = UIShop::Instance;
  return shop && CanBuySomething(*shop);
}

void UIShopScreen::UpdateNotice() {
  if (engine::SceneNode* notice = Notice.Get()) notice->SetActive(CanBuySomething());
}

}  // namespace game
