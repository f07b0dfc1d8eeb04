#pragma once
// Plays one level from its start to its end: takes a copy of the current
// level, has the map built, previews the row of castles, offers the bonus,
// starts play, runs every encounter (GameControllerEncounters.cpp: each one a
// routine that reads as its script), checks
// the quest after each one and ends the level as a win or a loss. It also
// resets a level for a replay or the next one.
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "game/battle/GameFlowPort.h"
#include "game/flow/ControlHold.h"
#include "game/level/LevelData.h"

namespace game {

class Chest;
class MapManager;
class Commander;
class Girl;
class Key;
class Player;
class Soul;
class Trap;
class Weapon;
struct ItemSkinData;

class GameController : public engine::Behaviour, public GameFlowPort {
  BX_BEHAVIOUR(GameController)
 public:
  static constexpr engine::InstanceOf<GameController> Instance{};

  static constexpr int kReward = 100;

  // ---- properties
  bool Started() const { return m_started; }
  // The user may drag while a level is played and no encounter holds control.
  bool ControllGameEnabled() const { return m_started && m_controlHolds == 0; }
  bool IsStarted() const { return m_started; }
  const LevelData* GetLevelData() const { return m_hasLevel ? &m_levelData : nullptr; }
  // The number of the level being played: the catalogue's current one, or the one replayed.
  int LevelNumber() const;
  // A level already won played again from the level list: the current level stays, a win
  // pays nothing and only its best drops are kept. 0: the current level is played.
  int ReplayLevel() const { return m_replayLevel; }
  bool IsReplay() const { return m_replayLevel > 0; }
  // The next InitLevel plays `level` as a replay (0: the current level).
  void SetReplayLevel(int level) { m_replayLevel = level > 0 ? level : 0; }
  // Drops the player made in this level so far.
  int Drops() const { return m_drops; }
  // True once a level has ended, until the next one is built.
  bool Ended() const { return m_ended; }
  // True while an encounter routine is under way.
  bool EncounterRunning() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // Hears the world's map: its quest changes, the player's fall and its floors' moves. Once
  // per map; the lifecycle calls it as it starts and at every level it builds.
  void ListenToField();

  // ---- the lifecycle
  void InitLevel();
  // The level built again and playing at once, without the preview, the
  // offer or the level-start event: the undo replays the drops on it.
  void RebuildForReplay();
  void RunLevel(engine::Callback<> callback = nullptr);
  void ShowPopupChooseWeapon();
  void OnStart();
  void ResetAndInitLevel();
  void NextAndInitLevel();
  void ResetAll();
  void CheckGameComplete();
  void OnWin(bool isWin);
  void ShowQuestLevel();
  void OnStop();
  void AddWeapon(ItemSkinData* weaponInfo, float stat);
  void MoveCameraTo(int toIndex, int backIndex, engine::Callback<> action, float SpaceAdd = 0);
  void MoveCameraWith(int toIndex, float timeMove, engine::Callback<> callback) override;
  bool IsCameraMoving() const override;

  // ---- encounters
  void OnFloor(Player* player, Soul* soul) override;
  bool CheckChestNext();
  bool CheckGirlNext();
  void HideGamePlay() override;
  void TutorialRun() override;
  void TutorialStop();

  engine::Routine IEDuel(engine::Ref<Player> player, engine::Ref<Commander> commander);
  engine::Routine IEDuelWithBoss(engine::Ref<Player> player, engine::Ref<Commander> boss);
  engine::Routine IETakeWeapon(engine::Ref<Player> player, engine::Ref<Weapon> weapon);
  engine::Routine IETakeKey(engine::Ref<Player> player, engine::Ref<Key> key);
  engine::Routine IETakeTrap(engine::Ref<Player> player, engine::Ref<Trap> trap);
  engine::Routine IEGetChest(engine::Ref<Player> player, engine::Ref<Chest> chest);
  engine::Routine IESaveGirl(engine::Ref<Player> player, engine::Ref<Girl> girl);

 private:
  friend class ControlHold;
  // A floor finished a move: the tutorial's hand follows while the user has control.
  void OnFloorSettled();
  // Steps 3 to 5 of InitLevel: the fresh copy, the camera, the map.
  void BuildLevel();
  engine::Ref<MapManager> m_heardField;  // the map ListenToField connected to
  // What a chest and a girl differ in, for the one pickup routine.
  struct Pickup;
  static const Pickup kChest;
  static const Pickup kGirl;

  // The attack of a duel, once its wait is over: the stronger side strikes
  // and the routine ends with the attacker's animation.
  engine::Routine IEFight(engine::Ref<Player> player, engine::Ref<Commander> enemy,
                          ControlHold hold);
  // Runs to a chest or girl, takes it and the ones of its kind next in line.
  engine::Routine IEPickUp(engine::Ref<Player> player, engine::Ref<Soul> soul, Pickup kind);
  // A hold taken (returns the reset count it belongs to) and given back.
  int TakeControl();
  void GiveControlBack(int epoch);

  // A soul a weapon, key or trap encounter is about to take: a second drop
  // in the meantime must not take it again.
  bool Claim(Soul* soul);
  void Release(Soul* soul);
  void StartEncounter(engine::Routine routine);
  int QuestCount() const;

  bool m_started = false;
  int m_replayLevel = 0;
  int m_drops = 0;
  // Encounters holding control now, and resets so far (a reset drops all holds).
  int m_controlHolds = 0;
  int m_controlEpoch = 0;
  bool m_ended = false;
  bool m_hasLevel = false;
  // The boss fight hid the gameplay screen: show it again if play goes on.
  bool m_gamePlayHiddenForBoss = false;
  LevelData m_levelData;
  std::vector<engine::Ref<Soul>> m_claimed;
  std::vector<engine::RoutineHandle> m_encounters;
};

}  // namespace game
