/*
 * Runs a level from build to result and holds the state the flow depends on: started, ended,
 * replay level and control holds. InitLevel builds the map and frames it, RunLevel shows the
 * castles and offers a weapon, and OnStart opens play. From then on the map's signals drive
 * CheckGameComplete, which ends the level through OnWin or looks for the next encounter. ResetAll
 * must come before another level is built, so that nothing of the old one carries over.
 */
#include "game/flow/GameController.h"

#include "engine/base/Log.h"
#include "engine/scene/TypeInfo.h"
#include "game/battle/field/Castle.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Player.h"
#include "game/battle/templates/TemplateManager.h"
#include "game/flow/CameraManager.h"
#include "game/flow/PlayAssist.h"
#include "game/flow/Screens.h"
#include "game/flow/TutorialManager.h"
#include "game/level/LevelManager.h"
#include "game/rules/QuestRules.h"
#include "game/economy/DataManager.h"
#include "game/services/Analytics.h"
#include "game/services/SoundManager.h"

namespace game {

BX_REGISTER(GameController, engine::Behaviour);

using SoulType = SoulData::SoulType;

namespace {

MapManager* Map() { return MapManager::Instance; }

}  // namespace

void GameController::Awake() { GetWorld().Services().Set<GameFlowPort>(*this); }

void GameController::Start() { ListenToField(); }

void GameController::ListenToField() {
  MapManager* map = Map();
  // Start and BuildLevel both call this, whichever finds the map first. Remembering the field
  // keeps the handlers from being connected twice, which would run each check twice per signal.
  if (!map || m_heardField == map) return;
  m_heardField = map;
  map->questChanged.Connect([this] { CheckGameComplete(); }, this);
  map->playerFell.Connect([this] { OnWin(false); }, this);
  map->floorSettled.Connect([this] { OnFloorSettled(); }, this);
}

void GameController::OnFloorSettled() {
  if (IsStarted() && ControllGameEnabled())
    TutorialRun();
  else
    TutorialStop();
}

void GameController::OnDestroy() { GetWorld().Services().Remove<GameFlowPort>(*this); }

// A replay level overrides the player's own number wherever the level is named, such as in logs,
// analytics and the recorded win.
int GameController::LevelNumber() const {
  if (m_replayLevel > 0) return m_replayLevel;
  return LevelManager::Instance ? LevelManager::Instance->currentLevel : 0;
}

bool GameController::EncounterRunning() const {
  for (const auto& h : m_encounters)
    if (h.IsRunning()) return true;
  return false;
}

void GameController::InitLevel() {
  if (SoundManager* sm = SoundManager::Instance) sm->OnMusic();
  engine::Log::Info("---------------> Init New Level " + std::to_string(LevelNumber()));
  BuildLevel();
  if (PlayAssist* assist = PlayAssist::Instance) assist->OnLevelBuilt();
  Analytics::Of(GetWorld()).OnTriggerEventInitLevelAt(LevelNumber());
}

void GameController::BuildLevel() {
  LevelManager* lm = LevelManager::Instance;
  // A replay of a level the catalogue no longer holds plays the current one.
  if (m_replayLevel > 0 && (!lm || m_replayLevel > lm->LevelCount())) m_replayLevel = 0;
  m_levelData = !lm ? LevelData{}
                    : (m_replayLevel > 0 ? lm->GetLevelData(m_replayLevel)
                                         : lm->GetCurrentLevelData());
  m_hasLevel = true;
  m_ended = false;
  m_drops = 0;
  if (CameraManager* cam = CameraManager::Instance) {
    cam->SetCameraGamePositionX(0);
    cam->SetCameraMode(CameraMode::Game);
  }
  // Connected ahead of Init, so signals raised while the map builds are already heard.
  ListenToField();
  if (MapManager* map = Map()) {
    map->Init(m_levelData);
    // Once per level, for its tallest castle: the preview pan and every
    // castle the camera moves on to show all their floors.
    if (CameraManager* cam = CameraManager::Instance) cam->FrameCastles(*map);
  }
}

// Goes straight into play, without the preview pan, weapon popup or level note of the normal path.
// m_started has to be set by hand because OnStart is not called.
void GameController::RebuildForReplay() {
  ResetAll();
  BuildLevel();
  m_started = true;
  if (MapManager* map = Map()) map->CheckNextTargetCastle();
}

void GameController::RunLevel(engine::Callback<> callback) {
  engine::Ref<GameController> self(this);
  auto next = [self, callback = std::move(callback)] {
    GameController* me = self.Get();
    if (!me) return;
    me->ShowPopupChooseWeapon();
    if (callback) callback();
  };
  MapManager* map = Map();
  // With four enemy castles the camera pans to index 3 plus 2 units and back to index 0 before
  // going on. With one or none there is nothing to preview, and the next step runs at once.
  if (map && map->CompetitorCastleCount() > 1)
    MoveCameraTo(map->CompetitorCastleCount() - 1, 0, std::move(next), 2.0f);
  else
    next();
}

void GameController::ShowPopupChooseWeapon() {
  // Play starts at once if there is no weapon to offer or the popup does not open. When it does
  // open, OnStart is left to a later call.
  if (!m_hasLevel || m_levelData.WeaponStat <= 0 ||
      !Screens::Of(GetWorld()).OpenChooseWeapon(m_levelData.WeaponStat))
    OnStart();
}

void GameController::OnStart() {
  if (!m_hasLevel || m_ended) return;
  ShowQuestLevel();
  Screens::Of(GetWorld()).ShowGamePlay();
  m_started = true;
  TutorialRun();
  // A first castle that holds nothing but its boss has no camera arrival to
  // start the fight: look at it now, as after any encounter.
  if (MapManager* map = Map()) map->CheckNextTargetCastle();
}

void GameController::ShowQuestLevel() {
  std::string_view note = QuestNote(m_levelData.Quest);
  if (!note.empty()) Screens::Of(GetWorld()).ShowLevelNote(note);
}

void GameController::OnStop() { m_started = false; }

int GameController::TakeControl() {
  ++m_controlHolds;
  return m_controlEpoch;
}

void GameController::GiveControlBack(int epoch) {
  // A hold taken in epoch 3 and released after a reset to epoch 4 is ignored, so it cannot use up
  // a hold of the new level.
  if (epoch != m_controlEpoch || m_controlHolds == 0) return;
  // Only the last hold brings the input back: with two held, the first release leaves one and
  // changes nothing on screen.
  if (--m_controlHolds > 0) return;
  // After a boss fight that did not end the level, the user needs the drag
  // input back.
  if (m_started && m_gamePlayHiddenForBoss) {
    m_gamePlayHiddenForBoss = false;
    Screens::Of(GetWorld()).ShowGamePlay();
  }
}

void GameController::ResetAll() {
  m_started = false;
  m_hasLevel = false;
  m_levelData = LevelData{};
  m_gamePlayHiddenForBoss = false;
  // Nothing of the old level may resume on the next one: its encounters (and
  // the control they hold), a pan on its way and the souls claimed for a
  // pickup.
  ++m_controlEpoch;
  m_controlHolds = 0;
  // Destroying the routines also destroys the ControlHolds they keep. The epoch has already moved
  // on, so those late releases are ignored.
  StopAllRoutines();
  m_encounters.clear();
  m_claimed.clear();
  if (CameraManager* cam = CameraManager::Instance) cam->StopMoves();
  TutorialStop();
  if (MapManager* map = Map()) map->ResetAll();
  if (TemplateManager* tm = TemplateManager::Instance) tm->ClearTrashObjects();
}

void GameController::ResetAndInitLevel() {
  ResetAll();
  if (CameraManager* cam = CameraManager::Instance) cam->SetCameraMode(CameraMode::Game);
  InitLevel();
  Screens::Of(GetWorld()).ShowHud(true);
  RunLevel(nullptr);
}

void GameController::NextAndInitLevel() {
  // After a replay the game goes on with the player's own level, which the replay never moved.
  if (m_replayLevel > 0)
    m_replayLevel = 0;
  else if (LevelManager* lm = LevelManager::Instance)
    lm->NextLevel();
  ResetAndInitLevel();
}

int GameController::QuestCount() const {
  MapManager* map = Map();
  if (!map) return 0;
  int n = 0;
  // Relies on the soul types being numbered from 0 without gaps. Souls of every type the quest
  // counts are added up over the enemy castles: 2 of one and 3 of another give 5.
  for (int t = 0; t < SoulData::kSoulTypeCount; ++t) {
    auto type = static_cast<SoulType>(t);
    if (CountsForQuest(m_levelData.Quest, type))
      n += MapManager::GetSoulCountAt(map->CompetitorCastles(), type);
  }
  return n;
}

void GameController::CheckGameComplete() {
  TutorialRun();
  // Checks that arrive after the level ended (a late collect, a dying
  // enemy's report) change nothing.
  if (!m_started) return;
  if (!KnownQuest(m_levelData.Quest)) return;
  if (QuestMet(m_levelData.Quest, QuestCount())) {
    OnWin(true);
    return;
  }
  // Both checks are stored before they are tested, so a chest found does not skip the girl check.
  // The next castle is looked at only when neither reports anything.
  bool chest = CheckChestNext();
  bool girl = CheckGirlNext();
  if (!chest && !girl)
    if (MapManager* map = Map()) map->CheckNextTargetCastle();
}

void GameController::OnWin(bool isWin) {
  // Also keeps the result single: m_started is cleared below, so a second win or loss signal
  // returns here without recording or paying again.
  if (!m_started) return;
  TutorialStop();
  Screens::Of(GetWorld()).HideGamePlay();
  // A level pays once: a replay's win keeps its best drops and pays nothing.
  if (isWin) DataManager::RecordWin(LevelNumber(), m_drops);
  Screens::Of(GetWorld()).OpenComplete(isWin, IsReplay() ? 0 : kReward);
  m_started = false;
  m_ended = true;
  if (PlayAssist* assist = PlayAssist::Instance) assist->OnLevelEnded(isWin);
  SoundManager* sm = SoundManager::Instance;
  if (sm) sm->OffMusic();
  std::string level = std::to_string(LevelNumber());
  if (isWin) {
    if (sm) sm->OnWin();
    Analytics::Of(GetWorld()).LogEvent("Win_Level_" + level);
    if (!IsReplay()) Analytics::Of(GetWorld()).SetUserProperty("level", level);
  } else {
    if (sm) sm->OnLose();
    Analytics::Of(GetWorld()).LogEvent("Lose_Level_" + level);
  }
}

void GameController::AddWeapon(ItemSkinData* weaponInfo, float stat) {
  MapManager* map = Map();
  Player* player = map ? map->GetPlayer() : nullptr;
  // Without a player the weapon is dropped whole: no stat is added and the assist is not told.
  if (!player) return;
  player->SetIteamWeaponData(weaponInfo);
  player->OnPowerSummation(stat);
  if (PlayAssist* assist = PlayAssist::Instance) assist->OnWeaponTaken(weaponInfo);
}

void GameController::MoveCameraTo(int toIndex, int backIndex, engine::Callback<> action,
                                  float SpaceAdd) {
  MapManager* map = Map();
  CameraManager* cam = CameraManager::Instance;
  // The action still runs when there is nothing to pan, otherwise RunLevel would wait for a
  // callback and the level would never start.
  if (!map || !cam) {
    if (action) action();
    return;
  }
  // The extra space applies to the way out only, so even equal indices give a pan out and back
  // unless SpaceAdd is 0.
  float to = map->GetPositionForCameraMoveTo(toIndex) + SpaceAdd;
  float back = map->GetPositionForCameraMoveTo(backIndex);
  cam->MoveCameraGameTo(to, back, std::move(action));
}

void GameController::MoveCameraWith(int toIndex, float timeMove, engine::Callback<> callback) {
  MapManager* map = Map();
  CameraManager* cam = CameraManager::Instance;
  if (!map || !cam) {
    if (callback) callback();
    return;
  }
  cam->MoveCameraGameWith(map->GetPositionForCameraMoveTo(toIndex), timeMove, std::move(callback));
}

bool GameController::IsCameraMoving() const {
  CameraManager* cam = CameraManager::Instance;
  return cam && cam->IsMoving();
}

void GameController::HideGamePlay() {
  // Marks the screen as hidden for a fight, so that GiveControlBack shows it again. OnWin hides it
  // without this mark.
  m_gamePlayHiddenForBoss = true;
  Screens::Of(GetWorld()).HideGamePlay();
}

void GameController::TutorialRun() {
  if (TutorialManager* t = TutorialManager::Instance) t->Run();
}

void GameController::TutorialStop() {
  if (TutorialManager* t = TutorialManager::Instance) t->Stop();
}

}  // namespace game
