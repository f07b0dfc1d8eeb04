/*
 * Works out one move from the state of the live screens, testing them in a fixed order: ad,
 * rating, level result, weapon popup, start button, then the board. The first one that is up
 * decides the answer, and when its button cannot be pressed yet the answer stays "wait". On the
 * board the solver's plan is computed once per level and kept in the probe, so one NextMoveProbe
 * object has to be asked through the whole level. The shop queries and the JSON writer keep no
 * state.
 */
#include "app/backend/NextMoveProbe.h"

#include "app/backend/FingerTargets.h"
#include "engine/json/JsonWriter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/field/Castle.h"
#include "game/battle/field/Floor.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Player.h"
#include "game/battle/souls/Soul.h"
#include "game/economy/DataManager.h"
#include "game/flow/CameraManager.h"
#include "game/flow/GameController.h"
#include "game/level/LevelManager.h"
#include "game/services/AdOverlay.h"
#include "game/services/VornAdsManager.h"
#include "game/solver/Solver.h"
#include "game/ui/PopupChooseWeapon.h"
#include "game/ui/SkinItemUI.h"
#include "game/ui/UICompleteGame.h"
#include "game/ui/UIRate.h"
#include "game/ui/UIShopScreen.h"

namespace app {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr const char* kStartButton = "Start/ButtonStart/Face";

// Passes the button through only when it is active in the hierarchy and interactable. Null goes in
// and comes out as null, so callers can hand over a lookup result unchecked.
engine::Button* Pressable(engine::Button* b) {
  return b && b->Node()->ActiveInHierarchy() && b->IsInteractable() ? b : nullptr;
}

Vec2 PlaceOf(engine::Button& button) {
  // Lays out each canvas from the button's node up to the root first, so that the rectangle read
  // below is current. A button without a RectTransform yields a default Vec2.
  for (engine::SceneNode* n = button.Node(); n; n = n->Parent())
    if (auto* c = n->GetComponent<engine::Canvas>()) c->Layout();
  auto* rect = button.Node()->GetComponent<engine::RectTransform>();
  return rect ? rect->ScreenCenter() : Vec2{};
}

// Takes the move by value and changes only kind, what and press, so the level, coins and result
// flags filled in earlier reach the caller.
NextMove Tap(NextMove m, const char* what, engine::Button& b) {
  m.kind = "tap";
  m.what = what;
  m.press = PlaceOf(b);
  return m;
}

}  // namespace

NextMove NextMoveProbe::Next(engine::World& world) {
  NextMove m;
  m.coins = game::DataManager::GetCoin();
  game::LevelManager* lm = game::LevelManager::Instance;
  m.level = lm ? lm->currentLevel : game::DataManager::GetCurrentLevel();
  m.shop = game::UIShopScreen::Instance && game::UIShopScreen::Instance->IsShown();
  if (game::VornAdsManager* ads = game::VornAdsManager::Instance; ads && ads->AdsOn()) {
    if (game::AdOverlay* ad = ads->Network().Overlay(); ad && ad->IsOpen()) {
      if (engine::Button* close = Pressable(ad->CloseButton()); close && ad->CanClose())
        return Tap(m, "close-ad", *close);
      // An open ad hides everything under it from the probe: until it can be closed the answer is
      // "wait", not a button behind it.
      return m;
    }
  }
  if (game::UIRate* rate = game::UIRate::Instance; rate && rate->IsOpen()) {
    if (engine::Button* later = Pressable(rate->buttonLater.Get()))
      return Tap(m, "rate-later", *later);
    return m;
  }
  if (game::UICompleteGame* ui = game::UICompleteGame::Instance; ui && ui->AcceptsTaps()) {
    m.complete = true;
    m.win = ui->LastWin();
    // A win is left through the gold button and a loss through the close button. If that button is
    // not pressable yet, the move still carries complete and win with kind "wait".
    engine::Button* b = Pressable(m.win ? ui->ButtonGetGold.Get() : ui->ButtonClose.Get());
    return b ? Tap(m, m.win ? "collect" : "replay", *b) : m;
  }
  if (game::PopupChooseWeapon* popup = game::PopupChooseWeapon::Instance;
      popup && popup->IsOpen()) {
    if (engine::Button* close = Pressable(popup->ButtonClose.Get()))
      return Tap(m, "close-popup", *close);
    return m;
  }
  if (engine::SceneNode* n = world.Find(kStartButton))
    if (engine::Button* start = Pressable(n->GetComponent<engine::Button>()))
      return Tap(m, "start", *start);

  game::GameController* gc = game::GameController::Instance;
  // While GameBusy holds, the code below is skipped, so neither the plan nor the count of landed
  // drops moves on until the game settles.
  if (!gc || !gc->Started() || gc->Ended() || !gc->GetLevelData() || GameBusy(*gc)) return m;
  const game::LevelData* level = gc->GetLevelData();
  // Either a different level object or a different level number makes the plan stale. Drop index
  // and target restart with it, because both refer to the old plan.
  if (level != m_planned || m.level != m_plannedLevel) {
    m_planned = level;
    m_plannedLevel = m.level;
    game::SolveResult solved = game::Solve(*level);
    // A level without a winning order gets an empty plan, which ends in "wait" with drops at 0.
    m_plan = solved.Winnable() ? solved.winningOrder : std::vector<game::Drop>{};
    m_next = 0;
    m_target = nullptr;
  }
  game::MapManager* map = game::MapManager::Instance;
  game::Player* player = map ? map->GetPlayer() : nullptr;
  if (!player) return m;
  // The drop handed out last has landed once the commander stands on its floor.
  if (m_target && player->CurrentFloor() == m_target) {
    // Only a landing advances the plan, so asking again before it repeats the same drop. With
    // three drops, dropIndex goes 0, 1, 2 as the commander lands, then 3, and the check against
    // the plan's size answers "wait".
    ++m_next;
    m_target = nullptr;
  }
  m.drops = static_cast<int>(m_plan.size());
  m.dropIndex = static_cast<int>(m_next);
  if (m_next >= m_plan.size()) return m;
  game::Floor* floor = LiveFloor(m_plan[m_next]);
  if (!floor) return m;
  // Remembered so that a later call can recognise the landing; it is compared with the commander's
  // current floor by address only.
  m_target = floor;
  m.kind = "drag";
  m.what = "drop";
  m.press = ScreenOf(MiddleOf(*player->Node()));
  m.drop = ScreenOf(MiddleOf(*floor->Node()));
  return m;
}

// On false, `out` is left as the caller passed it.
bool NextMoveProbe::ButtonPlace(engine::World& world, const std::string& path, Vec2& out) {
  engine::SceneNode* n = world.Find(path);
  engine::Button* b = n ? Pressable(n->GetComponent<engine::Button>()) : nullptr;
  if (!b) return false;
  out = PlaceOf(*b);
  return true;
}

namespace {

using game::ItemSkinData;
// The order here is the search order: Offer takes the first match, so a head entry wins over a
// skin or weapon entry.
constexpr struct {
  ItemSkinData::TypeSkin kind;
  const char* tab;
} kShopTabs[] = {{ItemSkinData::TypeSkin::HEAD, "ShopScreen/Table/HeadTab"},
                 {ItemSkinData::TypeSkin::SKIN, "ShopScreen/Table/SkinTab"},
                 {ItemSkinData::TypeSkin::WEAPON, "ShopScreen/Table/WeaponTab"}};

}  // namespace

ShopOffer NextMoveProbe::Offer() {
  ShopOffer o;
  game::UIShopScreen* shop = game::UIShopScreen::Instance;
  if (!shop || !shop->IsShown()) return o;
  for (const auto& t : kShopTabs)
    for (const auto& ref : shop->Rows(t.kind)) {
      game::SkinItemUI* row = ref.Get();
      ItemSkinData* entry = row ? row->itemSkinData() : nullptr;
      // Skips rows without data, owned entries, those not sold for coins and those too dear. A
      // price equal to the coins passes: with 300 coins, 300 is offered and 301 is not.
      if (!entry || row->isUnlocked() || entry->typeUnlock != ItemSkinData::TypeUnlock::Coin ||
          entry->price > game::DataManager::GetCoin())
        continue;
      o.found = true;
      o.avatar = entry->avatar;
      o.tab = t.tab;
      o.price = entry->price;
      // The offer counts as found even when the buy button cannot be pressed, for instance under a
      // tab that is not showing. The caller then has the tab's path to open, and can ask again.
      if (engine::Button* buy = Pressable(row->ButtonCoin.Get())) {
        o.buyShown = true;
        o.buy = PlaceOf(*buy);
      }
      return o;
    }
  return o;
}

// False also covers a closed shop and a picture no row has, so it means "not owned" only while the
// shop lists the entry. The first row with the picture decides.
bool NextMoveProbe::Owns(const std::string& avatar) {
  game::UIShopScreen* shop = game::UIShopScreen::Instance;
  if (!shop || !shop->IsShown()) return false;
  for (const auto& t : kShopTabs)
    for (const auto& ref : shop->Rows(t.kind)) {
      game::SkinItemUI* row = ref.Get();
      if (row && row->itemSkinData() && row->itemSkinData()->avatar == avatar)
        return row->isUnlocked();
    }
  return false;
}

// Writes every field whatever the kind, so a reader must look at "kind" before using press or
// drop: a tap carries a drop position too, with no meaning.
std::string NextMoveProbe::Json(const NextMove& m) {
  engine::JsonWriter w;
  w.BeginObject();
  w.Key("kind").String(m.kind);
  w.Key("what").String(m.what);
  w.Key("press").BeginArray().Float(m.press.x).Float(m.press.y).EndArray();
  w.Key("drop").BeginArray().Float(m.drop.x).Float(m.drop.y).EndArray();
  w.Key("level").Int(m.level);
  w.Key("drop_index").Int(m.dropIndex);
  w.Key("drops").Int(m.drops);
  w.Key("complete").Bool(m.complete);
  w.Key("win").Bool(m.win);
  w.Key("shop").Bool(m.shop);
  w.Key("coins").Float(m.coins);
  w.EndObject();
  return w.Text();
}

}  // namespace app
