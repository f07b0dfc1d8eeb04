/*
 * Offers hints and a one-step undo by keeping a list of the level's drops, each with the power
 * held before it. For a hint, the drops are played through the solver's model to reach the present
 * state, and Update then searches from there in slices, a few per frame. For an undo, the level is
 * rebuilt and all drops but the last are played again on the real map, sped up and silent.
 * OnLevelBuilt must run for a new level, since the drops and the solver job belong to one level
 * only.
 */
#include "game/flow/PlayAssist.h"

#include <algorithm>
#include <chrono>

#include "engine/base/Log.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/World.h"
#include "engine/store/PrefsStore.h"
#include "game/battle/GameFlowPort.h"
#include "game/battle/field/Castle.h"
#include "game/battle/field/Floor.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Player.h"
#include "game/battle/souls/Soul.h"
#include "game/flow/CameraManager.h"
#include "game/flow/GameController.h"
#include "game/flow/TutorialManager.h"
#include "game/framework/GameStore.h"
#include "game/services/SoundManager.h"
#include "game/solver/Solver.h"

namespace game {

BX_REGISTER(PlayAssist, engine::Behaviour, BX_FIELD(solveStepsPerFrame), BX_FIELD(solveMillisPerFrame),
            BX_FIELD(maxStates),
            BX_FIELD(replayTimeScale));

namespace {

// Visits the competitor castles first, then the player's, skipping dead references; a callback
// that returns true ends the whole walk.
template <typename Fn>
void ForEachFloor(MapManager& map, Fn&& fn) {
  for (const auto* list : {&map.CompetitorCastles(), &map.PlayerCastles()})
    for (const auto& c : *list)
      if (const Castle* castle = c.Get())
        for (const auto& f : castle->Floors())
          if (Floor* floor = f.Get())
            if (fn(*floor)) return;
}

// The longest a replayed drop may take to play out, in game time.
constexpr double kReplayDropLimit = 60;

}  // namespace

// Matches by address, not by value: a live floor belongs to the drop if it points at the very
// record in the map's own level copy. Indices out of range, or a record that no live floor holds,
// give null.
Floor* LiveFloorOf(MapManager& map, const Drop& drop) {
  const LevelData& copy = map.GetLevelData();
  if (drop.castle < 0 || drop.castle >= copy.CastleCount()) return nullptr;
  const auto& floors = copy.Castles[static_cast<std::size_t>(drop.castle)].floors;
  if (drop.floor < 0 || drop.floor >= static_cast<int>(floors.size())) return nullptr;
  const FloorData* record = &floors[static_cast<std::size_t>(drop.floor)];
  Floor* found = nullptr;
  ForEachFloor(map, [&](Floor& f) {
    if (f.GetFloorData() != record) return false;
    found = &f;
    return true;
  });
  return found;
}

// The inverse of LiveFloorOf, with the same address comparison. A floor whose record is not in the
// level copy has no castle and floor index and gives nothing.
std::optional<Drop> DropOf(MapManager& map, const Floor& floor) {
  const LevelData& copy = map.GetLevelData();
  const FloorData* record = floor.GetFloorData();
  for (int c = 0; c < copy.CastleCount(); ++c) {
    const auto& floors = copy.Castles[static_cast<std::size_t>(c)].floors;
    for (std::size_t f = 0; f < floors.size(); ++f)
      if (&floors[f] == record) return Drop{c, static_cast<int>(f)};
  }
  return std::nullopt;
}

// True while the camera moves, or a floor or a key on it is being tweened. Without a map only the
// camera counts. The assignments inside the returns both set the result and stop the walk.
bool FieldSettling(MapManager* map) {
  if (CameraManager* rig = CameraManager::Instance; rig && rig->IsMoving()) return true;
  if (!map) return false;
  engine::TweenManager& tweens = map->GetWorld().Tweens();
  bool moving = false;
  ForEachFloor(*map, [&](Floor& f) {
    if (tweens.IsTweening(f.Node())) return moving = true;
    for (const auto& soul : f.Souls())
      if (soul && soul->GetSoulType() == SoulData::SoulType::Key && tweens.IsTweening(soul->Node()))
        return moving = true;
    return false;
  });
  return moving;
}

// The time scale and sound settings changed for a replay outlive this object, so they are put back
// here.
void PlayAssist::OnDestroy() {
  if (m_replaying) EndReplay();
}

// The undo routine is stopped before the replay is closed, so it can't go on dropping onto the new
// map. The job goes too, as it was built from the previous level's data.
void PlayAssist::OnLevelBuilt() {
  if (m_undo.IsRunning()) StopRoutine(m_undo);
  if (m_replaying) EndReplay();
  ++m_levelsBuilt;
  m_job.reset();
  m_drops.clear();
  m_undoable = false;
  m_weapon = nullptr;
  ForgetHint();
}

void PlayAssist::OnDropped(const Floor& floor, float powerBefore) {
  // Replayed drops are already in the list IEUndo works from; recording them again would double
  // them.
  if (m_replaying) return;
  ForgetHint();
  MapManager* map = MapManager::Instance;
  if (!map) return;
  // A drop on the player's own tower meets nobody and changes nothing.
  std::optional<Drop> drop = DropOf(*map, floor);
  if (!drop) return;
  m_drops.push_back({*drop, powerBefore});
  m_undoable = true;
}

// Remembered outside the drop list, because a rebuilt map's player has to be given it again by
// IEUndo.
void PlayAssist::OnWeaponTaken(ItemSkinData* weapon) { m_weapon = weapon; }

// A loss on level 7 stores 7, making the hint free there. Winning level 7 clears it, while winning
// level 5 leaves the 7 in place.
void PlayAssist::OnLevelEnded(bool win) {
  GameController* gc = GameController::Instance;
  if (!gc) return;
  engine::PrefsStore& store = StoreOf(GetWorld());
  int level = gc->LevelNumber();
  if (!win)
    store.SetInt(FreeHintKey, level);
  else if (store.GetInt(FreeHintKey, 0) == level)
    store.SetInt(FreeHintKey, 0);
}

bool PlayAssist::HasFreeHint() const {
  GameController* gc = GameController::Instance;
  return gc && StoreOf(GetWorld()).GetInt(FreeHintKey, 0) == gc->LevelNumber();
}

void PlayAssist::UseFreeHint() {
  if (HasFreeHint()) StoreOf(GetWorld()).SetInt(FreeHintKey, 0);
}

// The board must be at rest: a drop still playing out would make the live power and the recorded
// drops disagree.
bool PlayAssist::CanAsk() const {
  GameController* gc = GameController::Instance;
  return gc && gc->ControllGameEnabled() && !gc->EncounterRunning() && !m_undo.IsRunning() &&
         !FieldSettling(MapManager::Instance);
}

// Built on first use and kept for the level, so later hints reuse the same job. A maxStates below
// 1 is raised to 1, which also keeps the cast to an unsigned size from wrapping.
SolveJob* PlayAssist::Job() {
  if (!m_job) {
    GameController* gc = GameController::Instance;
    if (!gc || !gc->GetLevelData()) return nullptr;
    SolveOptions options;
    options.maxStates = static_cast<std::size_t>(std::max(1, maxStates));
    m_job = std::make_unique<SolveJob>(*gc->GetLevelData(), options);
  }
  return m_job.get();
}

std::optional<PlayState> PlayAssist::LiveState() {
  MapManager* map = MapManager::Instance;
  Player* player = map ? map->GetPlayer() : nullptr;
  SolveJob* job = Job();
  if (!player || !job || !job->Model().Ok()) return std::nullopt;
  const EncounterModel& model = job->Model();
  PlayState s = model.Start();
  // Each drop at the power the commander had as he was dropped: a weapon
  // offer or the x2 button changed it outside the drops.
  for (const DropRecord& r : m_drops) {
    s.power = r.powerBefore;
    model.DropOn(s, r.drop);  // one that met nobody is no move here either
  }
  if (s.outcome != Outcome::Playing) return std::nullopt;
  // The live power wins over the modelled one, so a change made since the last drop is counted.
  s.power = player->Stat();
  return s;
}

bool PlayAssist::FindHint() {
  if (m_hint == HintState::Searching || !CanAsk()) return false;
  ForgetHint();
  std::optional<PlayState> from = LiveState();
  if (!from) return false;
  // m_job can't be null here: LiveState only returns a state after Job() has built it.
  m_job->Begin(*from);
  m_hint = HintState::Searching;
  return true;
}

void PlayAssist::Update() {
  if (m_hint != HintState::Searching || !m_job) return;
  // Small chunks, so the clock is looked at often enough to keep the frame.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until =
      Clock::now() + std::chrono::microseconds(static_cast<long>(solveMillisPerFrame * 1000));
  constexpr int kChunk = 256;
  bool done = false;
  // With 600 steps allowed, the chunks are 256, 256 and 88, with the clock read after each. At
  // least one chunk runs per frame, so even a tiny time budget makes progress.
  for (int left = std::max(1, solveStepsPerFrame); left > 0 && !done; left -= kChunk) {
    done = m_job->Step(static_cast<std::size_t>(std::min(left, kChunk)));
    if (Clock::now() >= until) break;
  }
  if (!done) return;
  switch (m_job->Status()) {
    case SolveStatus::Winnable:
      m_hintDrop = m_job->NextDrop();
      // A winnable answer without a next drop has nothing to point at, so it counts as giving up.
      m_hint = m_hintDrop ? HintState::Found : HintState::GaveUp;
      break;
    case SolveStatus::Unwinnable:
      m_hint = HintState::Unwinnable;
      break;
    default:
      engine::Log::Info("Hint: no answer within " + std::to_string(maxStates) + " states");
      m_hint = HintState::GaveUp;
      break;
  }
}

// The state stays Found, so the same hint can be shown again until a drop, an undo or a new level
// forgets it.
bool PlayAssist::ShowHint() {
  MapManager* map = MapManager::Instance;
  TutorialManager* tutorial = TutorialManager::Instance;
  if (m_hint != HintState::Found || !m_hintDrop || !map || !tutorial) return false;
  Player* player = map->GetPlayer();
  Floor* floor = LiveFloorOf(*map, *m_hintDrop);
  if (!player || !floor) return false;
  tutorial->ShowHint(*player, *floor);
  return true;
}

void PlayAssist::ForgetHint() {
  m_hint = HintState::Idle;
  m_hintDrop.reset();
}

bool PlayAssist::CanUndo() const {
  GameController* gc = GameController::Instance;
  return m_undoable && !m_drops.empty() && gc && !gc->Ended() && CanAsk();
}

// With drops made at powers 10, 25 and 40, the first two are replayed and the player ends at 40,
// the power he had just before the drop taken back. The list is copied, so m_drops stays whole
// until the routine finishes.
bool PlayAssist::Undo() {
  if (!CanUndo()) return false;
  std::vector<DropRecord> replay = m_drops;
  float powerAfter = replay.back().powerBefore;
  replay.pop_back();
  ForgetHint();
  m_undo = StartRoutine(IEUndo(std::move(replay), powerAfter));
  return true;
}

// Does nothing unless a replay is on, so the saved values are restored once, whichever caller gets
// here first.
void PlayAssist::EndReplay() {
  if (!m_replaying) return;
  m_replaying = false;
  engine::World& world = GetWorld();
  world.SetTimeScale(m_savedTimeScale);
  if (SoundManager* sm = SoundManager::Instance) {
    sm->SetIsSoundOn(m_savedSound);
    sm->SetIsVirationOn(m_savedHaptics);
  }
}

engine::Routine PlayAssist::IEUndo(std::vector<DropRecord> replay, float powerAfter) {
  engine::World& world = GetWorld();
  GameController* gc = GameController::Instance;
  MapManager* map = MapManager::Instance;
  if (!gc || !map) co_return;
  m_replaying = true;
  m_savedTimeScale = world.TimeScale();
  // A scale below 1 is raised to 1, so a replay never runs slower than normal speed.
  world.SetTimeScale(std::max(1.0f, replayTimeScale));
  if (SoundManager* sm = SoundManager::Instance) {
    m_savedSound = sm->IsSoundOn();
    m_savedHaptics = sm->IsVirationOn();
    sm->SetIsSoundOn(false);
    sm->SetIsVirationOn(false);
  }
  gc->RebuildForReplay();
  co_await engine::NextFrame{};
  // Fetched again after the rebuild, and given the weapon before the first drop is replayed.
  if (Player* player = map->GetPlayer(); player && m_weapon) player->SetIteamWeaponData(m_weapon);

  auto settled = [gc, map] {
    return gc->ControllGameEnabled() && !gc->EncounterRunning() && !FieldSettling(map);
  };
  for (const DropRecord& r : replay) {
    // Each drop waits for the one before it to play out. The wait also ends when play stops or the
    // limit passes, so a board that never settles can't hang the routine.
    double end = world.TimeExact() + kReplayDropLimit;
    while (!settled() && gc->Started() && world.TimeExact() < end) co_await engine::NextFrame{};
    Player* player = map->GetPlayer();
    Floor* floor = LiveFloorOf(*map, r.drop);
    if (!gc->Started() || !player || !floor) {
      engine::Log::Error("Undo: the replay lost its way at castle " + std::to_string(r.drop.castle) +
                         " floor " + std::to_string(r.drop.floor));
      break;
    }
    // Power gained outside the drops isn't replayed by them, so the recorded value is set to give
    // the fight the same outcome as before.
    if (player->Stat() != r.powerBefore) player->SetStat(r.powerBefore, false);
    player->SetFoor(floor);
    GameFlowPort::Of(world).OnFloor(player, floor->GetTargetForPlayer());
    // Gives the encounter time to take effect before the next settled check: a trap, for one, acts
    // only after 0.1 s and takes no control hold.
    co_await engine::WaitForSeconds(0.15f);
  }
  // The last replayed drop must finish too, or its encounter could still change the power set
  // below.
  double end = world.TimeExact() + kReplayDropLimit;
  while (!settled() && gc->Started() && world.TimeExact() < end) co_await engine::NextFrame{};
  if (Player* player = map->GetPlayer(); player && player->Stat() != powerAfter)
    player->SetStat(powerAfter, false);
  m_drops = std::move(replay);
  // Only one step can be taken back; the next real drop makes undo available again.
  m_undoable = false;
  EndReplay();
  gc->TutorialRun();
}

}  // namespace game
