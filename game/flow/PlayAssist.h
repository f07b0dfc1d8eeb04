#pragma once
// The two helps on the gameplay screen, beside the drag input:
//
//   hint   the next drop of a winning plan from where the player stands: the
//          solver runs from the live state (the level's start with the drops
//          made so far, at the power the commander has now), a slice of its
//          search per frame, and the tutorial's hand and the lit floor show
//          the answer. A state the player has spoilt is reported as such.
//   undo   takes back the last drop: the level is built again and the drops
//          before it are played once more, quickly and out of sight (sound
//          off, time sped up, the screen covered), then the commander gets
//          the power he had just before the drop taken back. Once per drop.
//
// Which costs what (free hint, ad, coins) is the screen's business
// (UIHint); this only knows the play.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/Routine.h"
#include "game/solver/EncounterModel.h"

namespace game {

class Floor;
class GameController;
class MapManager;
class SolveJob;
struct ItemSkinData;

// The floor of the live map built from record (castle, floor) of the map's level copy.
Floor* LiveFloorOf(MapManager& map, const Drop& drop);
// The record a live floor was built from, as a drop; none for a floor outside the copy
// (the player's tower).
std::optional<Drop> DropOf(MapManager& map, const Floor& floor);
// Something on the battlefield still moving: the camera, a floor, a key flying. The user
// waits for it before the next drop, and so do the hint and the undo.
bool FieldSettling(MapManager* map);

class PlayAssist : public engine::Behaviour {
  BX_BEHAVIOUR(PlayAssist)
 public:
  static constexpr engine::InstanceOf<PlayAssist> Instance{};

  enum class HintState { Idle, Searching, Found, Unwinnable, GaveUp };

  // Content: drops of the search per frame, and the most states it may keep.
  int solveStepsPerFrame = 4000;
  float solveMillisPerFrame = 3;  // and never longer than this (a slow phone, the web build)
  int maxStates = 400000;
  // How much faster the hidden replay of an undo runs.
  float replayTimeScale = 10;

  struct DropRecord {
    Drop drop;
    float powerBefore = 0;
  };

  void OnDestroy() override;
  void Update() override;

  // ---- what the flow and the drag input tell it
  void OnLevelBuilt();
  void OnDropped(const Floor& floor, float powerBefore);
  void OnWeaponTaken(ItemSkinData* weapon);

  // ---- hint
  // A loss earns one free hint on that level, kept in the store until it is
  // used or the level is won.
  static constexpr std::string_view FreeHintKey = "HintFreeLevel";
  void OnLevelEnded(bool win);
  bool HasFreeHint() const;
  void UseFreeHint();
  // The user may ask now: play going on, control free, nothing moving, no undo running.
  bool CanAsk() const;
  // Starts the search from the live state; its answer is State() once not Searching.
  bool FindHint();
  HintState State() const { return m_hint; }
  // Points the hand at the drop found (State() Found) and lights its floor.
  bool ShowHint();
  void ForgetHint();
  const std::optional<Drop>& HintDrop() const { return m_hintDrop; }
  // The live state the search starts from (for tests and the tools).
  std::optional<PlayState> LiveState();

  // ---- undo
  bool CanUndo() const;
  bool Undo();
  bool Undoing() const { return m_undo.IsRunning(); }
  const std::vector<DropRecord>& Drops() const { return m_drops; }
  // Counts the levels built, so a screen sees a restart it did not make.
  int LevelsBuilt() const { return m_levelsBuilt; }

 private:
  SolveJob* Job();
  engine::Routine IEUndo(std::vector<DropRecord> replay, float powerAfter);
  void EndReplay();

  std::unique_ptr<SolveJob> m_job;  // one per level; what it has searched stays valued
  HintState m_hint = HintState::Idle;
  std::optional<Drop> m_hintDrop;
  std::vector<DropRecord> m_drops;
  int m_levelsBuilt = 0;
  bool m_undoable = false;  // a drop made since the last undo
  bool m_replaying = false;
  ItemSkinData* m_weapon = nullptr;  // the offer's weapon, dressed again after a rebuild
  engine::RoutineHandle m_undo;
  // What the replay turned down, to put back.
  float m_savedTimeScale = 1;
  bool m_savedSound = true;
  bool m_savedHaptics = true;
};

}  // namespace game
