// The bot's walk through the screens: the start button, then each level and
// its complete screen, all by taps at the buttons' places on the screen.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/backend/Autoplay.h"
#include "app/backend/FingerTargets.h"
#include "engine/input/Pointer.h"
#include "engine/json/JsonWriter.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/field/Castle.h"
#include "game/battle/field/Floor.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Player.h"
#include "game/economy/DataManager.h"
#include "game/ui/PopupChooseWeapon.h"
#include "game/flow/GameController.h"
#include "game/level/LevelManager.h"
#include "game/services/AdOverlay.h"
#include "game/services/SoundManager.h"
#include "game/services/VornAdsManager.h"
#include "game/ui/SkinItemUI.h"
#include "game/ui/UICompleteGame.h"
#include "game/ui/UILuckyWheel.h"
#include "game/ui/UIRate.h"
#include "game/ui/UIShopScreen.h"

namespace app {

using engine::Vec2;

namespace {

// Searches depth first, a node before its children, so the first match in scene order wins when a
// name is repeated.
engine::SceneNode* FindByName(engine::SceneNode& node, std::string_view name) {
  if (node.Name() == name) return &node;
  for (std::size_t i = 0; i < node.ChildCount(); ++i)
    if (engine::SceneNode* hit = FindByName(*node.Child(i), name)) return hit;
  return nullptr;
}

engine::SceneNode* FindNode(engine::World& world, const std::string& pathOrName) {
  // A slash decides how the text is read: "Start/ButtonStart/Face" goes to World::Find as a path,
  // while "ButtonStart" is looked for by name under each root in turn.
  if (pathOrName.find('/') != std::string::npos) return world.Find(pathOrName);
  for (std::size_t i = 0; i < world.RootCount(); ++i)
    if (engine::SceneNode* hit = FindByName(*world.Root(i), pathOrName)) return hit;
  return nullptr;
}

// A button a person could press now: shown, and taking taps.
engine::Button* Pressable(engine::SceneNode* node) {
  // Takes null, so a failed lookup can be passed straight in; missing, hidden and disabled buttons
  // all come back as null.
  if (!node || !node->ActiveInHierarchy()) return nullptr;
  auto* b = node->GetComponent<engine::Button>();
  return b && b->IsInteractable() ? b : nullptr;
}

// Where a button is on the screen, its canvas laid out as it is drawn.
Vec2 ScreenPlaceOf(engine::Button& button) {
  // Walks up to the root, so that nested canvases are all laid out before the centre is read.
  for (engine::SceneNode* n = button.Node(); n; n = n->Parent())
    if (auto* c = n->GetComponent<engine::Canvas>()) c->Layout();
  auto* rect = button.Node()->GetComponent<engine::RectTransform>();
  return rect ? rect->ScreenCenter() : Vec2{};
}

// Null when ads are off, there is no overlay or it is closed, so callers also use it as a
// yes-or-no test.
game::AdOverlay* AdOnScreen() {
  game::VornAdsManager* ads = game::VornAdsManager::Instance;
  if (!ads || !ads->AdsOn()) return nullptr;
  game::AdOverlay* overlay = ads->Network().Overlay();
  return overlay && overlay->IsOpen() ? overlay : nullptr;
}

// The amount a "+300" label shows.
double AmountOn(const engine::Ref<engine::Text>& label) {
  const engine::Text* t = label.Get();
  if (!t) return 0;
  const std::string& s = t->text;
  // Starts at the first digit, past the sign: "+300" gives 300. A missing label or one without
  // digits gives 0.
  std::size_t at = s.find_first_of("0123456789");
  return at == std::string::npos ? 0 : std::atof(s.c_str() + at);
}

// The floor lit on the battlefield, as a person sees it (the hint's), or none.
game::Floor* LitFloor() {
  game::MapManager* map = game::MapManager::Instance;
  if (!map) return nullptr;
  for (const auto* list : {&map->CompetitorCastles(), &map->PlayerCastles()})
    for (const auto& c : *list)
      if (c)
        for (const auto& f : c->Floors())
          if (game::Floor* floor = f.Get())
            if (engine::SceneNode* light = floor->PSSelecting.Get();
                light && light->ActiveInHierarchy())
              return floor;
  return nullptr;
}

constexpr const char* kHintButton = "Hint/Panel/ButtonHint/Face";
constexpr const char* kHintNotice = "Hint/Notice";
constexpr const char* kHintRestart = "Hint/Notice/Card/ButtonRestart";
constexpr const char* kHintNoticeClose = "Hint/Notice/Card/ButtonClose/Face";

}  // namespace

engine::Routine AutoplayBot::IEFollowHints(int levelNumber) {
  engine::World& world = GetWorld();
  game::GameController* gc = game::GameController::Instance;
  double noticesUntil = world.UnscaledTimeExact() + 600;
  for (int guard = 0; gc && guard < 400 && gc->Started(); ++guard) {
    co_await engine::RunChild(IESettle(60));
    if (!gc->Started()) break;
    bool tapped = false;
    for (double waited = 0; !tapped && waited < 10; waited += world.UnscaledDeltaTime()) {
      co_await engine::RunChild(IETapPath(kHintButton, &tapped));
      if (!tapped) co_await engine::NextFrame{};
    }
    if (!tapped) {
      m_played.hintProblem = "the hint button could not be pressed";
      break;
    }
    // The hand and the lit floor come at once for a free hint, after the ad otherwise; an ad
    // that was not ready leaves nothing, and the button is tapped again.
    game::Floor* lit = nullptr;
    bool notice = false;
    for (double waited = 0; waited < 5; waited += world.UnscaledDeltaTime()) {
      if (AdOnScreen()) {
        co_await engine::RunChild(IECloseAd());
        waited = 0;
      }
      if ((lit = LitFloor())) break;
      engine::SceneNode* n = world.Find(kHintNotice);
      if ((notice = n && n->ActiveInHierarchy())) break;
      co_await engine::NextFrame{};
    }
    if (notice) {
      // Read as a player reads it: a restart offered means the level is lost; otherwise (no
      // video yet, the search gave up) put it away and ask again a little later.
      engine::SceneNode* restart = world.Find(kHintRestart);
      if (restart && restart->ActiveInHierarchy()) {
        m_played.hintProblem = "the hint says the level cannot be won from here";
        break;
      }
      // An ad that failed to load is asked again after up to a minute.
      if (world.UnscaledTimeExact() > noticesUntil) {
        m_played.hintProblem = "the hint kept giving a notice instead of a drop";
        break;
      }
      co_await engine::RunChild(IETapPath(kHintNoticeClose, nullptr));
      co_await engine::RunChild(IEPause(1));
      continue;
    }
    if (!lit) continue;
    ++m_played.hints;
    game::MapManager* map = game::MapManager::Instance;
    game::Player* player = map ? map->GetPlayer() : nullptr;
    if (!player) break;
    Vec2 from = ScreenOf(MiddleOf(*player->Node()));
    Vec2 to = ScreenOf(MiddleOf(*lit->Node()));
    if (trace)
      std::fprintf(stderr, "level %d: hint %d lights a floor, drag (%.0f, %.0f) -> (%.0f, %.0f)\n",
                   levelNumber, m_played.hints, from.x, from.y, to.x, to.y);
    co_await engine::RunChild(IEDrag(from, to));
    ++m_played.drops;
  }
}

// Press and release go in separate frames, so the pointer is held for a frame in between. Unlike
// the overload for a button, it neither waits nor checks what lies at the point.
engine::Routine AutoplayBot::IETap(Vec2 at) {
  engine::PointerInput& pointer = engine::Pointer();
  pointer.Push(engine::PointerAction::Down, at);
  co_await engine::NextFrame{};
  pointer.Push(engine::PointerAction::Up, at);
  co_await engine::NextFrame{};
}

engine::Routine AutoplayBot::IECloseAd() {
  engine::World& world = GetWorld();
  game::AdOverlay* overlay = AdOnScreen();
  // The countdown runs on real time; a person waits it out.
  for (double waited = 0; overlay && waited < 120; waited += world.UnscaledDeltaTime()) {
    // A rewarded ad is watched until its countdown reaches zero, even if it could be closed
    // sooner; other kinds are closed as soon as they allow it.
    bool rewardedLeft =
        overlay->OpenKind() == game::AdOverlay::Kind::Rewarded && overlay->SecondsLeft() > 0;
    if (overlay->CanClose() && !rewardedLeft) break;
    co_await engine::NextFrame{};
    // Fetched again after each frame, because the ad may have gone by itself; null then ends the
    // loop and nothing is tapped.
    overlay = AdOnScreen();
  }
  if (!overlay) co_return;
  if (engine::Button* close = overlay->CloseButton()) {
    if (trace) std::fprintf(stderr, "autoplay: closing the ad on screen\n");
    co_await engine::RunChild(IETap(ScreenPlaceOf(*close)));
  }
}

engine::Routine AutoplayBot::IETapStart() {
  engine::World& world = GetWorld();
  // Looks every frame for about 30 real seconds, then returns without a word; IEPlayScreens goes
  // on to the levels either way.
  for (double waited = 0; waited < 30; waited += world.UnscaledDeltaTime()) {
    // The ad goes first, since a tap at the button's place could land on it instead.
    if (AdOnScreen()) co_await engine::RunChild(IECloseAd());
    if (engine::Button* start = Pressable(FindNode(world, startButton))) {
      if (trace) std::fprintf(stderr, "autoplay: tapping the start button\n");
      co_await engine::RunChild(IETap(ScreenPlaceOf(*start)));
      co_return;
    }
    // No start screen (or a first launch straight into play): the level runs already.
    game::GameController* gc = game::GameController::Instance;
    if (gc && gc->Started()) co_return;
    co_await engine::NextFrame{};
  }
}

engine::Routine AutoplayBot::IECompleteScreen(int levelNumber) {
  engine::World& world = GetWorld();
  game::UICompleteGame* ui = game::UICompleteGame::Instance;
  // A stuck level has no complete screen to answer. Leaving here skips the coin check and keeps
  // hasCoins false, so Record prints no balance.
  if (!ui || m_played.result == "stuck") co_return;
  double waited = 0;
  while (!ui->AcceptsTaps() && waited < 10) {
    co_await engine::NextFrame{};
    waited += world.UnscaledDeltaTime();
  }
  if (!ui->AcceptsTaps()) co_return;
  // The rating prompt may come up over the panel after a win: a person answers "later".
  if (game::UIRate* rate = game::UIRate::Instance; rate && rate->IsOpen()) {
    if (engine::Button* later =
            Pressable(rate->buttonLater.Get() ? rate->buttonLater->Node() : nullptr)) {
      if (trace) std::fprintf(stderr, "level %d: answering the rating prompt later\n", levelNumber);
      co_await engine::RunChild(IETap(ScreenPlaceOf(*later)));
    }
    // Gives the prompt up to 3 real seconds to close, so that the next tap reaches the panel below
    // it.
    for (waited = 0; rate->IsOpen() && waited < 3; waited += world.UnscaledDeltaTime())
      co_await engine::NextFrame{};
  }

  // Read after the prompt and before any tap that collects, so only the reward should lie between
  // this balance and the later one.
  const double before = game::DataManager::GetCoin();
  // Stays 0 when nothing is collected, so after a loss the balance must not have changed at all.
  double expected = 0;
  bool collected = false;
  // No ad loaded yet: a person waits a moment and taps again, a few times.
  for (int attempt = 0; m_played.result == "win" && watchAds && !collected && attempt < 4;
       ++attempt) {
    // The first try comes at once and up to three more follow, each after 1.5 s.
    if (attempt > 0) co_await engine::WaitForSeconds(1.5f);
    engine::Button* more =
        Pressable(ui->ButtonGetMoreGold.Get() ? ui->ButtonGetMoreGold->Node() : nullptr);
    if (!more || !ui->AcceptsTaps()) break;
    co_await engine::RunChild(IETap(ScreenPlaceOf(*more)));
    // The dial stops where the tap caught it; the button shows what the ad pays.
    expected = AmountOn(ui->goldMoreText);
    // One wait before the ad and one after it: this one lets it open, the later one lets the panel
    // learn how it ended. Each gives up after 5 real seconds, and both end early once AdPending
    // turns false.
    for (waited = 0; ui->AdPending() && !AdOnScreen() && waited < 5;
         waited += world.UnscaledDeltaTime())
      co_await engine::NextFrame{};
    if (AdOnScreen()) co_await engine::RunChild(IECloseAd());
    for (waited = 0; ui->AdPending() && waited < 5; waited += world.UnscaledDeltaTime())
      co_await engine::NextFrame{};
    // A panel that no longer takes taps is read as having paid; one that takes them again gave
    // nothing, and the next attempt may start.
    collected = !ui->AcceptsTaps();
  }
  if (watchAds && !collected && m_played.result == "win" && trace)
    std::fprintf(stderr, "level %d: no rewarded ad paid; collecting the plain reward\n",
                 levelNumber);
  // Reached by runs that do not watch ads as well as by those whose ad did not pay.
  if (!collected && m_played.result == "win") {
    if (engine::Button* get =
            Pressable(ui->ButtonGetGold.Get() ? ui->ButtonGetGold->Node() : nullptr)) {
      // Read before the tap, unlike the ad's amount, which is settled only by the tap itself.
      expected = AmountOn(ui->goldText);
      co_await engine::RunChild(IETap(ScreenPlaceOf(*get)));
    }
  } else if (m_played.result == "loss") {
    if (engine::Button* replay =
            Pressable(ui->ButtonClose.Get() ? ui->ButtonClose->Node() : nullptr))
      co_await engine::RunChild(IETap(ScreenPlaceOf(*replay)));
  }
  co_await engine::NextFrame{};
  const double after = game::DataManager::GetCoin();
  m_played.hasCoins = true;
  m_played.coins = after;
  // Compared exactly: going from 1200 to 1500 agrees with "+300", while a rise of 299 is a coin
  // error.
  if (after - before != expected) {
    ++report.coinErrors;
    if (report.firstCoinError.empty())
      report.firstCoinError = "level " + std::to_string(levelNumber) + ": the balance rose by " +
                              std::to_string(after - before) + ", the screen showed " +
                              std::to_string(expected);
  }
}

engine::Routine AutoplayBot::IEPlayScreens() {
  engine::World& world = GetWorld();
  co_await engine::RunChild(IETapStart());
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // An interstitial may stand between the screen and the next level (the game waits under it).
    game::GameController* gc = game::GameController::Instance;
    // Lasts until the game has started and no ad is showing. After about 60 real seconds it goes
    // on regardless, and IEPlayCurrent then does its own shorter wait for the start.
    for (double waited = 0; gc && (AdOnScreen() || !gc->Started()) && waited < 60;
         waited += world.UnscaledDeltaTime()) {
      if (AdOnScreen()) co_await engine::RunChild(IECloseAd());
      co_await engine::NextFrame{};
    }
    game::LevelManager* lm = game::LevelManager::Instance;
    // The number is taken before play, because winning may move currentLevel on before Record
    // runs. With no file given, the JSON line shows null for it.
    AutoplayLevel level{lm ? lm->currentLevel : 0, {}, {}};
    double started = world.TimeExact();
    co_await engine::RunChild(IEPlayCurrent(level.number));
    // Must come before Record, since it adds the coins to m_played; the level's game_seconds
    // therefore includes the time spent on this screen.
    co_await engine::RunChild(IECompleteScreen(level.number));
    Record(level, world.TimeExact() - started);
  }
  if (economy) co_await engine::RunChild(IEEconomyTour());
  // Comes last because it prints the summary, sets done and calls onDone, so a disagreement from
  // the tour is counted too.
  co_await engine::RunChild(IEPlayAll());
}

engine::Routine AutoplayBot::IETapPath(std::string path, bool* tapped) {
  // Looks once and does not wait, so a button that is not shown yet is passed over; callers pause
  // first to let its screen open.
  engine::Button* button = Pressable(FindNode(GetWorld(), path));
  // Set before the tap: true says that a press is being sent, not that it had an effect.
  if (tapped) *tapped = button != nullptr;
  if (!button) co_return;
  if (trace) std::fprintf(stderr, "autoplay: tapping %s\n", path.c_str());
  co_await engine::RunChild(IETap(ScreenPlaceOf(*button)));
}

// Real seconds (the game's time stands still under an ad), closing any ad that comes up.
engine::Routine AutoplayBot::IEPause(double seconds) {
  engine::World& world = GetWorld();
  // Frames spent inside IECloseAd are not counted, so an ad lengthens the pause instead of using
  // it up.
  for (double waited = 0; waited < seconds; waited += world.UnscaledDeltaTime()) {
    if (AdOnScreen()) co_await engine::RunChild(IECloseAd());
    co_await engine::NextFrame{};
  }
}

engine::Routine AutoplayBot::IEEconomyTour() {
  engine::World& world = GetWorld();
  auto settle = [this](double s) { return engine::RunChild(IEPause(s)); };
  for (double waited = 0; AdOnScreen() && waited < 60; waited += world.UnscaledDeltaTime())
    co_await engine::RunChild(IECloseAd());
  // Back from play to the start screen, once the next level's preview (and a weapon offer,
  // turned down) has let its back button in.
  co_await settle(1.5f);
  for (double waited = 0;
       !Pressable(FindNode(world, "GamePlay/Panel/ButtonBack/Face")) && waited < 20;
       waited += world.UnscaledDeltaTime()) {
    if (game::PopupChooseWeapon* popup = game::PopupChooseWeapon::Instance;
        popup && popup->IsOpen())
      co_await engine::RunChild(IETap(popup->ButtonClose.Get()));
    if (AdOnScreen()) co_await engine::RunChild(IECloseAd());
    co_await engine::NextFrame{};
  }
  co_await settle(0.5f);
  co_await engine::RunChild(IETapPath("GamePlay/Panel/ButtonBack/Face", nullptr));
  co_await settle(1.5f);

  // The shop: the first locked entry whose coin price the balance covers.
  std::string bought;
  bool opened = false;
  co_await engine::RunChild(IETapPath("Start/ButtonSkin/Face", &opened));
  co_await settle(1.0f);
  if (game::UIShopScreen* shop = game::UIShopScreen::Instance; opened && shop) {
    const game::ItemSkinData::TypeSkin kinds[] = {game::ItemSkinData::TypeSkin::HEAD,
                                                  game::ItemSkinData::TypeSkin::SKIN,
                                                  game::ItemSkinData::TypeSkin::WEAPON};
    for (auto kind : kinds) {
      if (!bought.empty()) break;
      for (const auto& ref : shop->Rows(kind)) {
        game::SkinItemUI* row = ref.Get();
        game::ItemSkinData* entry = row ? row->itemSkinData() : nullptr;
        if (!entry || row->isUnlocked() ||
            entry->typeUnlock != game::ItemSkinData::TypeUnlock::Coin ||
            entry->price > game::DataManager::GetCoin())
          continue;
        // Rows of another tab are hidden: open the tab first.
        const char* tab = kind == game::ItemSkinData::TypeSkin::HEAD ? "ShopScreen/Table/HeadTab"
                          : kind == game::ItemSkinData::TypeSkin::SKIN
                              ? "ShopScreen/Table/SkinTab"
                              : "ShopScreen/Table/WeaponTab";
        co_await engine::RunChild(IETapPath(tab, nullptr));
        co_await settle(0.3f);
        engine::Button* buy = Pressable(row->ButtonCoin.Get() ? row->ButtonCoin->Node() : nullptr);
        if (!buy) continue;
        co_await engine::RunChild(IETap(ScreenPlaceOf(*buy)));
        co_await settle(0.5f);
        if (row->isUnlocked()) bought = entry->avatar;
        break;
      }
    }
    co_await engine::RunChild(IETapPath("ShopScreen/BackButton", nullptr));
    co_await settle(1.0f);
  }

  // The wheel: one free spin, to its end.
  bool spun = false;
  co_await engine::RunChild(IETapPath("Start/ButtonLuckySpin/Face", &opened));
  co_await settle(1.0f);
  if (game::UILuckyWheel* wheel = game::UILuckyWheel::Instace; opened && wheel) {
    co_await engine::RunChild(IETapPath("WheelScreen/Panel/Card/FreeSpinButton", &spun));
    for (double waited = 0; wheel->IsSpinning() && waited < 30; waited += world.UnscaledDeltaTime())
      co_await engine::NextFrame{};
    co_await settle(1.0f);
    co_await engine::RunChild(IETapPath("WheelScreen/Panel/Card/CloseButton", nullptr));
    co_await settle(1.0f);
  }

  // The settings: the sound switch once.
  bool switched = false;
  co_await engine::RunChild(IETapPath("Start/ButtonSetting/Face", &opened));
  co_await settle(1.0f);
  if (opened) {
    co_await engine::RunChild(IETapPath("Settings/Panel/Table/Sound/Switch", &switched));
    co_await settle(0.3f);
    co_await engine::RunChild(IETapPath("Settings/Panel/Table/Close", nullptr));
    co_await settle(1.0f);
  }

  engine::JsonWriter w;
  w.BeginObject();
  w.Key("economy").Bool(true);
  w.Key("bought").String(bought);
  w.Key("spun").Bool(spun);
  w.Key("sound_switched").Bool(switched);
  if (game::SoundManager* sm = game::SoundManager::Instance)
    w.Key("sound_on").Bool(sm->IsSoundOn());
  w.Key("coins").Float(game::DataManager::GetCoin());
  w.EndObject();
  std::fprintf(out, "%s\n", w.Text().c_str());
  std::fflush(out);
  if (bought.empty() || !spun || !switched) {
    ++report.disagreements;
    if (report.firstDisagreement.empty())
      report.firstDisagreement = "the shop, wheel and settings tour did not do everything";
  }
}

}  // namespace app
