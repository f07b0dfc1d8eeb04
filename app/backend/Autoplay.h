#pragma once
// The bot that plays the game through its real input: for each level it
// asks the solver for a plan (the winning order, or its best attempt on a
// level it calls unwinnable), then presses on the commander's place on the
// screen, drags in steps to the floor's place and lets go, exactly as a
// finger would, and waits for control to come back before the next drop.
// It finds floors and the commander in the live scene; it never makes a
// move by changing the game's state.
//
// With `screens` it also goes through the screens as a person would: it
// taps the start button, and on the level-complete screen the collect
// button (or, with `watchAds`, the more-gold button, watching the rewarded
// ad to its end), and checks that the saved coin balance rose by exactly
// the reward the screen showed.
//
// With `hints` it makes no move of its own: it taps the hint button, watches
// the ad it asks for and drops on the floor the hint lights.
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
  int coinErrors = 0;             // --screens: a balance that did not rise as shown
  std::string firstCoinError;
  double gameSeconds = 0;
};

class AutoplayBot : public engine::Behaviour {
  BX_BEHAVIOUR(AutoplayBot)
 public:
  std::vector<AutoplayLevel> levels;
  bool fromFolder = false;
  // Through the screens: `levels` only counts the levels to play; the game
  // itself moves from one to the next.
  bool screens = false;
  bool watchAds = false;
  // The start screen's button: a node path ("Start/Panel/ButtonStart") or a
  // node name looked for anywhere in the scene.
  std::string startButton = "Start/ButtonStart/Face";
  bool economy = false;  // with screens: the shop, wheel and settings tour after the levels
  bool trace = false;    // each drop on stderr
  // Play by the hint button: tap it, watch the ad it asks for, drop where the lit floor is.
  bool hints = false;
  std::FILE* out = stdout;
  AutoplayReport report;
  bool done = false;
  std::function<void(const AutoplayReport&)> onDone;

  void Start() override;

 private:
  engine::Routine IEPlayAll();
  engine::Routine IEPlay(AutoplayLevel level);
  // Plays the level now running (or about to run) with the solver's drops.
  engine::Routine IEPlayCurrent(int levelNumber);
  engine::Routine IEDrag(engine::Vec2 from, engine::Vec2 to);
  engine::Routine IETap(engine::Button* button);
  engine::Routine IESettle(double maxSeconds);
  engine::Routine IEPlayScreens();
  engine::Routine IETapStart();
  // Waits for the complete screen, then collects (or watches the ad) or replays.
  engine::Routine IECompleteScreen(int levelNumber);
  engine::Routine IETap(engine::Vec2 at);
  // Waits until an ad on screen may be closed and closes it.
  engine::Routine IECloseAd();
  // After the levels: back to the start screen, buy what the coins afford in the shop, spin
  // the wheel once, switch the sound in the settings; one JSON line saying what changed.
  engine::Routine IEEconomyTour();
  // Taps the button at a node path if a person could press it now; false when not.
  engine::Routine IETapPath(std::string path, bool* tapped);
  engine::Routine IEPause(double seconds);
  // Plays the level now running by hints alone, as a person who only follows the hand would.
  engine::Routine IEFollowHints(int levelNumber);
  void Record(const AutoplayLevel& level, double seconds);

  // What IEPlayCurrent found.
  struct Played {
    int quest = 0, drops = 0;
    float power = 0;
    std::string result = "stuck";
    std::string predicted = "none";
    float predictedPower = 0;
    int hints = 0;
    std::string hintProblem;  // why the hints stopped short of the level's end
    bool hasCoins = false;
    double coins = 0;
  } m_played;
};

}  // namespace app
