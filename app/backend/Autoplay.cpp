/*
 * Plays levels by sending pointer events and compares each outcome with the solver's forecast.
 * Without screens, IEPlayAll runs IEPlay for each level: it loads the level, lets IEPlayCurrent
 * make the drops, and passes the outcome to Record. The routines suspend between frames, so the
 * game runs on while the bot waits. m_played carries one level's findings from IEPlayCurrent to
 * Record and is reset at the start of each level, while report adds up over the run. One JSON line
 * goes out per recorded level, then a summary.
 */
#include "app/backend/Autoplay.h"

#include <cmath>
#include <string>

#include "app/backend/FingerTargets.h"
#include "engine/input/Pointer.h"
#include "engine/json/JsonWriter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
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
#include "game/flow/Screens.h"
#include "game/level/LevelManager.h"
#include "game/solver/Solver.h"
#include "game/ui/PopupChooseWeapon.h"
#include "game/ui/UICompleteGame.h"

namespace app {

BX_REGISTER(AutoplayBot, engine::Behaviour);

using engine::Vec2;
using engine::Vec3;

namespace {

// What the solver expects of a level, and the drops that get there.
struct Plan {
  std::vector<game::Drop> drops;
  const char* predicted = "none";  // "win", "loss" or "none" (the solver gave up)
  float predictedPower = 0;
};

// Takes, at each drop, the one after which the most power is left without
// losing: the bot's attempt at a level the solver calls unwinnable.
std::vector<game::Drop> BestAttempt(const game::EncounterModel& model) {
  // A greedy search one drop deep: each legal drop is tried on a copy of the state, and the best
  // one is then played on the real one.
  std::vector<game::Drop> drops;
  game::PlayState s = model.Start();
  std::vector<int> legal;
  // The guard bounds the plan at 256 drops, even if the model never leaves Playing.
  for (int guard = 0; guard < 256 && s.outcome == game::Outcome::Playing; ++guard) {
    model.LegalDrops(s, legal);
    if (legal.empty()) break;
    int best = legal.front();
    float bestPower = -INFINITY;
    bool bestSafe = false;
    for (int f : legal) {
      game::PlayState t = s;
      model.DropOn(t, f);
      bool safe = t.outcome != game::Outcome::Lost;
      // Not losing outranks power, and power decides between equals. With a losing drop that
      // leaves 8, one that does not lose and leaves 3, and a losing one that leaves 9, the second
      // is taken. On a tie the earlier drop stays.
      if ((safe && !bestSafe) || (safe == bestSafe && t.power > bestPower)) {
        best = f;
        bestPower = t.power;
        bestSafe = safe;
      }
    }
    drops.push_back(model.DropAt(best));
    model.DropOn(s, best);
  }
  return drops;
}

Plan MakePlan(const game::LevelData& level) {
  Plan plan;
  game::SolveResult solved = game::Solve(level);
  // When the solver gives up, the plan stays empty and the forecast stays "none". That equals none
  // of the results IEPlayCurrent sets, so such a level counts as a disagreement.
  if (solved.status == game::SolveStatus::Unknown) return plan;
  game::EncounterModel model(level);
  plan.drops = solved.Winnable() ? solved.winningOrder : BestAttempt(model);
  // The whole plan is replayed on the model, for a winning order as well as a best attempt, so
  // outcome and power are forecast the same way. A plan that ends while still Playing is forecast
  // as "stuck".
  game::PlayState s = model.Start();
  for (const game::Drop& d : plan.drops) model.DropOn(s, d);
  plan.predictedPower = s.power;
  plan.predicted = s.outcome == game::Outcome::Won    ? "win"
                   : s.outcome == game::Outcome::Lost ? "loss"
                                                      : "stuck";
  return plan;
}

}  // namespace

void AutoplayBot::Start() { StartRoutine(screens ? IEPlayScreens() : IEPlayAll()); }

engine::Routine AutoplayBot::IEPlayAll() {
  // With screens set, no levels are played here and only the summary and the onDone call remain.
  if (!screens)
    for (const AutoplayLevel& level : levels) co_await engine::RunChild(IEPlay(level));
  engine::JsonWriter w;
  w.BeginObject();
  w.Key("summary").Bool(true);
  w.Key("levels").Int(report.levels);
  w.Key("wins").Int(report.wins);
  w.Key("losses").Int(report.losses);
  w.Key("stuck").Int(report.stuck);
  w.Key("disagreements").Int(report.disagreements);
  if (screens) w.Key("coin_errors").Int(report.coinErrors);
  w.Key("game_seconds").Float(report.gameSeconds);
  w.EndObject();
  // The summary is written and flushed before done and onDone, so it is already out if the
  // callback ends the run.
  std::fprintf(out, "%s\n", w.Text().c_str());
  std::fflush(out);
  done = true;
  if (onDone) onDone(report);
}

engine::Routine AutoplayBot::IEDrag(Vec2 from, Vec2 to) {
  engine::PointerInput& pointer = engine::Pointer();
  pointer.Push(engine::PointerAction::Down, from);
  co_await engine::NextFrame{};
  constexpr int kSteps = 6;
  // A drag from x 100 to x 700 moves to 200, 300 and so on up to 700, one step a frame. The last
  // move already lies on the target, so the release does not shift the pointer.
  for (int i = 1; i <= kSteps; ++i) {
    float t = static_cast<float>(i) / kSteps;
    pointer.Push(engine::PointerAction::Move, from + (to - from) * t);
    co_await engine::NextFrame{};
  }
  pointer.Push(engine::PointerAction::Up, to);
  co_await engine::NextFrame{};
}

// A press and release on the middle of a button, once it holds still.
engine::Routine AutoplayBot::IETap(engine::Button* button) {
  // A null button, or one that is inactive after the wait, ends the routine without a tap, and the
  // caller is not told. The button is used again after the wait, so it must still exist then.
  if (!button) co_return;
  co_await engine::WaitForSeconds(0.5f);
  auto* rect = button->Node()->GetComponent<engine::RectTransform>();
  if (!rect || !button->Node()->ActiveInHierarchy()) co_return;
  // Every canvas above the button is laid out first, so that the centre read below comes from an
  // up-to-date layout.
  for (engine::SceneNode* n = button->Node(); n; n = n->Parent())
    if (auto* canvas = n->GetComponent<engine::Canvas>()) canvas->Layout();
  Vec2 at = rect->ScreenCenter();
  engine::Pointer().Push(engine::PointerAction::Down, at);
  co_await engine::NextFrame{};
  engine::Pointer().Push(engine::PointerAction::Up, at);
  co_await engine::NextFrame{};
}

// Waits until the user may drag again (or the level is over): pickups take
// a frame or 0.1 s, encounters and pans hold control for longer.
engine::Routine AutoplayBot::IESettle(double maxSeconds) {
  engine::World& world = GetWorld();
  // The limit is in the world's time and includes the first 0.15 s. Running out of it looks the
  // same to the caller as settling, so callers check Started() or the live objects again.
  double end = world.TimeExact() + maxSeconds;
  co_await engine::WaitForSeconds(0.15f);
  while (world.TimeExact() < end) {
    game::GameController* gc = game::GameController::Instance;
    if (!gc || !gc->Started() || !GameBusy(*gc)) break;
    co_await engine::NextFrame{};
  }
}

// The level is taken by value because a coroutine keeps its own copy of such a parameter, which
// stays valid while the routine is suspended.
engine::Routine AutoplayBot::IEPlay(AutoplayLevel level) {
  engine::World& world = GetWorld();
  game::GameController* gc = game::GameController::Instance;
  game::LevelManager* lm = game::LevelManager::Instance;
  if (!gc || !lm) co_return;
  // A level from a folder replaces the whole list, so it is always played as level 1; its own
  // number is used only for reports.
  if (fromFolder) {
    lm->MutableLevels() = {level.data};
    lm->currentLevel = 1;
  } else {
    lm->currentLevel = level.number;
  }
  // The clock starts before the level is set up, so the reported seconds include the preview and
  // the waits as well as the drops.
  double started = world.TimeExact();
  gc->ResetAndInitLevel();
  co_await engine::RunChild(IEPlayCurrent(level.number));
  m_played.hasCoins = true;
  m_played.coins = game::DataManager::GetCoin();
  Record(level, world.TimeExact() - started);
}

engine::Routine AutoplayBot::IEPlayCurrent(int levelNumber) {
  engine::World& world = GetWorld();
  m_played = {};
  game::GameController* gc = game::GameController::Instance;
  if (!gc) co_return;
  // The preview pan runs before play starts.
  double limit = world.TimeExact() + 10;
  // If play has not started after 10 s the routine carries on, but the drop loop then stops at its
  // first check and the result stays "stuck".
  while (!gc->Started() && world.TimeExact() < limit) {
    // The bot plays the level as authored: it turns a weapon offer down.
    if (game::PopupChooseWeapon* popup = game::PopupChooseWeapon::Instance;
        popup && popup->IsOpen())
      co_await engine::RunChild(IETap(popup->ButtonClose.Get()));
    co_await engine::NextFrame{};
  }
  co_await engine::RunChild(IESettle(10));
  if (!gc->GetLevelData()) co_return;

  m_played.quest = gc->GetLevelData()->Quest;
  if (hints) {
    // The hint promises a win from every state it is asked in; the bot holds it to that.
    m_played.predicted = "win";
    co_await engine::RunChild(IEFollowHints(levelNumber));
  }
  // With hints the plan is empty, so the loop below makes no drops of its own.
  Plan plan = hints ? Plan{} : MakePlan(*gc->GetLevelData());
  if (!hints) {
    m_played.predicted = plan.predicted;
    m_played.predictedPower = plan.predictedPower;
  }
  for (const game::Drop& drop : plan.drops) {
    if (!gc->Started()) break;
    game::MapManager* map = game::MapManager::Instance;
    game::Player* player = map ? map->GetPlayer() : nullptr;
    // The floor is looked up again for each drop, as the scene may have changed since the last
    // one. If the floor or the player is gone, the rest of the plan is dropped.
    game::Floor* floor = LiveFloor(drop);
    if (!player || !floor) break;
    Vec3 floorAt = MiddleOf(*floor->Node());
    // Screen positions are read just before the drag, after the last wait, because a camera pan in
    // between moves them.
    Vec2 from = ScreenOf(MiddleOf(*player->Node()));
    Vec2 to = ScreenOf(floorAt);
    if (trace)
      std::fprintf(
          stderr,
          "level %d: drop on castle %d floor %d, drag (%.0f, %.0f) -> (%.0f, %.0f), power %g\n",
          levelNumber, drop.castle, drop.floor, from.x, from.y, to.x, to.y,
          static_cast<double>(player->Stat()));
    co_await engine::RunChild(IEDrag(from, to));
    // This counts drags made, including one that did not land on its floor.
    ++m_played.drops;
    if (trace && player->CurrentFloor() != floor)
      std::fprintf(stderr, "level %d: the drop did not land on that floor\n", levelNumber);
    co_await engine::RunChild(IESettle(60));
  }
  // The last encounter may still be ending the level.
  limit = world.TimeExact() + 10;
  while (gc->Started() && GameBusy(*gc) && world.TimeExact() < limit) co_await engine::NextFrame{};
  if (game::MapManager* map = game::MapManager::Instance)
    if (game::Player* player = map->GetPlayer()) m_played.power = player->Stat();
  // A level that has not ended keeps "stuck", the value m_played was reset to.
  if (gc->Ended())
    m_played.result = game::UICompleteGame::Instance && game::UICompleteGame::Instance->LastWin()
                          ? "win"
                          : "loss";
}

void AutoplayBot::Record(const AutoplayLevel& level, double seconds) {
  const Played& p = m_played;
  ++report.levels;
  report.gameSeconds += seconds;
  if (p.result == "win")
    ++report.wins;
  else if (p.result == "loss")
    ++report.losses;
  else
    ++report.stuck;
  // Both the outcome and the final power must match: a win with power 41 where 42 was forecast is
  // a disagreement. With hints only the outcome counts, since no power was forecast.
  bool agrees = p.result == p.predicted &&
                (hints || std::fabs(p.power - p.predictedPower) <= 1e-3f);
  if (!agrees) {
    ++report.disagreements;
    // Only the first disagreement is kept as text; later ones just raise the count.
    if (report.firstDisagreement.empty())
      report.firstDisagreement = "level " + std::to_string(level.number) +
                                 (level.file.empty() ? "" : " (" + level.file + ")") + ": " +
                                 p.result + " with power " + std::to_string(p.power) +
                                 (p.hintProblem.empty() ? "" : " (" + p.hintProblem + ")") +
                                 ", the solver predicted " + p.predicted + " with " +
                                 std::to_string(p.predictedPower);
  }

  engine::JsonWriter w;
  w.BeginObject();
  w.Key("level").Int(level.number);
  if (level.file.empty())
    w.Key("file").Null();
  else
    w.Key("file").String(level.file);
  w.Key("quest").Int(p.quest);
  w.Key("result").String(p.result);
  w.Key("drops").Int(p.drops);
  w.Key("power").Float(p.power);
  w.Key("game_seconds").Float(seconds);
  w.Key("predicted").String(p.predicted);
  if (hints) {
    w.Key("hints").Int(p.hints);
    if (!p.hintProblem.empty()) w.Key("hint_problem").String(p.hintProblem);
  } else {
    w.Key("predicted_power").Float(p.predictedPower);
  }
  if (p.hasCoins) w.Key("coins").Int(static_cast<std::int64_t>(p.coins));
  w.EndObject();
  std::fprintf(out, "%s\n", w.Text().c_str());
  // Flushing after each level lets a reader of the output follow a long run and keeps the finished
  // levels if it stops early.
  std::fflush(out);
}

}  // namespace app
