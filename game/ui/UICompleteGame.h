#pragma once
// The end of a level. For now it only keeps play going: after a short pause
// the next level starts on a win and the same one again on a loss. The
// level-complete screen with its reward, dial and ads takes its place.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Routine.h"

namespace game {

class UICompleteGame : public engine::Behaviour {
  BX_BEHAVIOUR(UICompleteGame)
 public:
  static UICompleteGame* Instance;

  float pauseBeforeNext = 2;  // seconds
  bool autoContinue = true;   // a bot drives the levels itself

  void Awake() override { Instance = this; }
  void OnDestroy() override;

  void Init(bool isWin, int reward);
  bool LastWin() const { return m_win; }
  int LastReward() const { return m_reward; }

 private:
  engine::Routine IEContinue(bool isWin);

  bool m_win = false;
  int m_reward = 0;
  engine::RoutineHandle m_continue;
};

}  // namespace game
