#pragma once
// Finds a winning order of drops for a level, or proves there is none, by an
// exhaustive search over the encounter model with memoised states (souls
// left, power, locks, target castle). It also measures how hard the level
// is for someone who does not see the answer:
//
//   orders         every complete order of legal drops (win, loss or stuck)
//   winShare       the share of those orders that win
//   winChance      the chance that picking each drop at random among the
//                  legal ones wins
//   difficulty     -log2(winChance): each point halves that chance
//   decisions      drops on the winning line where there was a choice
//   critical       of those, the ones where some choice makes the level
//                  unwinnable
//
// The winning line is the most forgiving one: at each drop it takes the
// floor with the best chance for a random player from there on. When the
// power on it ever has a fraction (a division that did not come out even),
// the labels, which truncate, show less than the truth: fractionalPower.
#include <cstddef>
#include <string>
#include <vector>

#include "game/level/LevelData.h"
#include "game/solver/EncounterModel.h"

namespace game {

struct SolveOptions {
  EncounterModel::Options model;
  // The search gives up (status Unknown) past this many distinct states.
  std::size_t maxStates = 1'000'000;
};

enum class SolveStatus { Winnable, Unwinnable, Unknown };

struct SolveResult {
  SolveStatus status = SolveStatus::Unknown;
  std::string problem;  // why the status is Unknown
  std::vector<Drop> winningOrder;
  double orders = 0;
  double winningOrders = 0;
  double winShare = 0;
  double winChance = 0;
  double difficulty = 0;  // infinity when unwinnable
  int decisions = 0;
  int critical = 0;
  bool fractionalPower = false;
  std::size_t states = 0;

  bool Winnable() const { return status == SolveStatus::Winnable; }
};

SolveResult Solve(const LevelData& level, const SolveOptions& options = {});

// "winnable", "unwinnable" or "unknown".
const char* ToString(SolveStatus status);

}  // namespace game
