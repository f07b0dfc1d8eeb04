#pragma once
// The bot that plays the game through its real input: for each level it
// asks the solver for a plan (the winning order, or its best attempt on a
// level it calls unwinnable), then presses on the commander's place on the
// screen, drags in steps to the floor's place and lets go, exactly as a
// finger would, and waits for control to come back before the next drop.
// It finds floors and the commander in the live scene; it never makes a
// move by changing the game's state.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Button.h"
#include "game/level/LevelData.h"

namespace app {

struct AutoplayLevel {
  int number = 0;        // catalogue level, or position in the folder
  std::string file;      // the level file, for --levels
  game::LevelData data;  // for --levels; empty for catalogue levels
};

struct AutoplayReport {
  int levels = 0, wins = 0, losses = 0, stuck = 0, disagreements = 0;
  std::string firstDisagreement;  // "level 12: ..." for the exit message
  double gameSeconds = 0;
};

class AutoplayBot : public engine::Behaviour {
  BX_BEHAVIOUR(AutoplayBot)
 public:
  std::vector<AutoplayLevel> levels;
  bool fromFolder = false;
  bool trace = false;  // each drop on stderr
  std::FILE* out = stdout;
  AutoplayReport report;
  bool done = false;
  std::function<void(const AutoplayReport&)> onDone;

  void Start() override;

 private:
  engine::Routine IEPlayAll();
  engine::Routine IEPlay(AutoplayLevel level);
  engine::Routine IEDrag(engine::Vec2 from, engine::Vec2 to);
  engine::Routine IETap(engine::Button* button);
  engine::Routine IESettle(double maxSeconds);
};

}  // namespace app
